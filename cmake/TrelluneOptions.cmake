# Compiler settings shared by every target of the project.
add_library(trellune_options INTERFACE)
target_compile_options(trellune_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(TRELLUNE_WERROR)
  target_compile_options(trellune_options INTERFACE -Werror)
endif()
if(TRELLUNE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A batch includes its sources, and GCC takes a type local to an included
  # file inside another type for one in a header.
  target_compile_options(trellune_options INTERFACE -Wno-subobject-linkage)
endif()
target_compile_definitions(trellune_options INTERFACE
  QT_NO_EMIT
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QCORO_NO_WARN_DEPRECATED_TASK_H)
if(TRELLUNE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang's check of calls through mistyped function pointers (which GCC
    # does not have) emits data that clang 14 cannot place beside the split
    # parts of a coroutine.
    list(APPEND _san -fno-sanitize=function)
  endif()
  target_compile_options(trellune_options INTERFACE ${_san})
  target_link_options(trellune_options INTERFACE ${_san})
  # The sanitizers' per-check data is full of addresses: as position-independent
  # executables each test binary also carried a dynamic relocation for every one
  # (a third of its 600 MB). Fixed-address executables need none.
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()
# mold links the large test executables several times faster than GNU ld.
find_program(TRELLUNE_MOLD mold)
if(TRELLUNE_MOLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=mold)
endif()
# Debug information is kept compressed in the linked executables: each test
# binary carries the whole core library, and uncompressed they fill the disk.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
