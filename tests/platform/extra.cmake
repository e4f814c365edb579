# The pad tests plug in one of SDL's virtual game controllers.
pkg_check_modules(SDL2_TEST REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(${TEST_TARGET} PRIVATE PkgConfig::SDL2_TEST)
