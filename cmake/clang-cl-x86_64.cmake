# Configures the project as Visual Studio's compiler sees it, with LLVM's cl-style tools on Linux:
# clang-cl, lld-link, llvm-lib and llvm-rc (Debian: clang-tools, lld, llvm). scripts/check-msvc.sh
# uses it to check the commands the build would run. Without Visual Studio's headers and libraries
# and the Windows SDK, the C++ sources neither compile nor link here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(llvm_hints /usr/lib/llvm-16/bin /usr/lib/llvm-15/bin /usr/lib/llvm-14/bin)
find_program(VORELA_CLANG_CL NAMES clang-cl clang-cl-16 clang-cl-15 clang-cl-14 HINTS ${llvm_hints}
             REQUIRED)
find_program(VORELA_LLD_LINK NAMES lld-link lld-link-16 lld-link-15 lld-link-14 HINTS ${llvm_hints}
             REQUIRED)
find_program(VORELA_LLVM_LIB NAMES llvm-lib llvm-lib-16 llvm-lib-15 llvm-lib-14 HINTS ${llvm_hints}
             REQUIRED)
find_program(VORELA_LLVM_RC NAMES llvm-rc llvm-rc-16 llvm-rc-15 llvm-rc-14 HINTS ${llvm_hints}
             REQUIRED)

set(CMAKE_C_COMPILER ${VORELA_CLANG_CL})
set(CMAKE_CXX_COMPILER ${VORELA_CLANG_CL})
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER ${VORELA_LLD_LINK})
set(CMAKE_AR ${VORELA_LLVM_LIB})
set(CMAKE_RC_COMPILER ${VORELA_LLVM_RC})

# CMake's test of the compiler builds a static library: a program would need the MSVC run-time
# libraries, which are not here.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
