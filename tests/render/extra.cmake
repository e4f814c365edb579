# Frames written as PNG are read back and checked pixel by pixel.
target_sources(${TEST_TARGET} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/frame_check.cpp)
target_link_libraries(${TEST_TARGET} PRIVATE gf_gui)
