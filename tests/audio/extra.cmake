# Audio tests encode their own Ogg Vorbis fixtures.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::VORBISENC)
