# Audio tests encode their own Ogg Vorbis fixtures, and decode them without the reader to check it.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::VORBISENC PkgConfig::VORBISFILE)
