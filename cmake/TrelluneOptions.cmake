# Compiler settings shared by every target of the project.
add_library(trellune_options INTERFACE)
target_compile_options(trellune_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(TRELLUNE_WERROR)
  target_compile_options(trellune_options INTERFACE -Werror)
endif()
target_compile_definitions(trellune_options INTERFACE
  QT_NO_EMIT
  QCORO_NO_WARN_DEPRECATED_TASK_H)
if(TRELLUNE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(trellune_options INTERFACE ${_san})
  target_link_options(trellune_options INTERFACE ${_san})
endif()
