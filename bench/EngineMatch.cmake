# The match players, the match itself and the plain solver, as a small library: the match program,
# the position maker and the engine's tests of the match all link it.
add_library(engine_match STATIC ${CMAKE_CURRENT_LIST_DIR}/AlphaBeta.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/Players.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/GtpPlayer.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/MatchPlay.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/PlainSolver.cpp)
target_include_directories(engine_match PUBLIC ${CMAKE_CURRENT_LIST_DIR})
find_package(Threads REQUIRED)
target_link_libraries(engine_match PUBLIC engine_player Threads::Threads)
