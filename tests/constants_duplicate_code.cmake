# A command, response or push code defined twice must stop the build: each
# test builds a copy of one table with a duplicate added and expects the
# table's own check to fail.
foreach(kind COMMAND RESPONSE PUSH)
  add_library(constants_duplicate_${kind} OBJECT EXCLUDE_FROM_ALL constants_duplicate_code.cpp)
  target_link_libraries(constants_duplicate_${kind} PRIVATE trellune_core)
  target_compile_definitions(constants_duplicate_${kind} PRIVATE DUPLICATE_${kind}_CODE)
  set_target_properties(constants_duplicate_${kind} PROPERTIES AUTOMOC OFF)
  add_test(NAME Constants.Duplicate${kind}CodeDoesNotCompile
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target constants_duplicate_${kind})
  # One build at a time in the build tree.
  set_tests_properties(Constants.Duplicate${kind}CodeDoesNotCompile PROPERTIES
    PASS_REGULAR_EXPRESSION "a code of codesWithDuplicate is defined twice"
    RESOURCE_LOCK trellune_build_tree)
endforeach()
