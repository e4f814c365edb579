# The frames the game dumps are checked pixel by pixel.
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/frame_check.cpp)
