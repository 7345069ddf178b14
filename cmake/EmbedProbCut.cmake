# Turns Multi-ProbCut's table (engine/weights/probcut.txt, written by scripts/train.sh --probcut)
# into a C++ source with its lines, so the program carries it inside. Run at build time by
# engine/CMakeLists.txt:
#   cmake -DINPUT=probcut.txt -DOUTPUT=ProbCutTable.cpp -P EmbedProbCut.cmake
# The engine reads the lines on first use; a missing file stops the build.
foreach(var INPUT OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "EmbedProbCut.cmake: ${var} not given")
    endif()
endforeach()
if(NOT EXISTS "${INPUT}")
    message(FATAL_ERROR "Multi-ProbCut's table: ${INPUT} is missing (scripts/train.sh --probcut makes it)")
endif()

file(STRINGS "${INPUT}" lines)
set(body "")
foreach(line IN LISTS lines)
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND body "    \"${line}\",\n")
endforeach()
file(WRITE "${OUTPUT}.new"
     "// Made by cmake/EmbedProbCut.cmake from engine/weights/probcut.txt at build time.\n"
     "namespace engine {\n\nextern const char* const kEmbeddedProbCut[] = {\n${body}    nullptr};\n\n"
     "} // namespace engine\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
