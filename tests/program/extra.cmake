# The whole-program tests start the real executable.
add_dependencies(${TEST_TARGET} giftfall)
