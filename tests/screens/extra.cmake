# The frames the screens dump are checked pixel by pixel.
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/frame_check.cpp)
