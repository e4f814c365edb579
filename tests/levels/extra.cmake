# The level tests run the level library (designs, solver, check) over the shipped designs.
target_link_libraries(${TEST_TARGET} PRIVATE giftfall_levels)
target_compile_definitions(${TEST_TARGET} PRIVATE GIFTFALL_LEVEL_DESIGNS="${PROJECT_SOURCE_DIR}/content/levels")
