# The content tests read the generated tree: generate it before they are built.
if(TARGET content AND GIFTFALL_CONTENT)
  add_dependencies(${TEST_TARGET} content)
endif()
