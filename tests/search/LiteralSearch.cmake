# The plain search as a small library: the differential test and the benchmark both link it.
add_library(literal_search STATIC ${CMAKE_CURRENT_LIST_DIR}/LiteralSearch.cpp)
target_include_directories(literal_search PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(literal_search PUBLIC game)
