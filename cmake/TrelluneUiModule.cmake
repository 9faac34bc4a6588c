# The interface is one static QML module, URI Trellune, compiled ahead of time.
# Its files live in several folders (src/ui, src/widgets, src/modals and one
# folder per screen family); each folder adds its own with trellune_ui_add()
# and src/CMakeLists.txt makes the module once every folder has been read.
#
# Qt 6.4 cannot take QML files into a module from another folder (the compiled
# QML would have no rule to build it there), so the folders only record their
# QML files here; their C++ sources join the library at once. Every QML file
# sits at the module's root in the resources, whatever its folder, so views
# name each other by type alone. File names are unique across the module: the
# type registration includes each header by its bare name.

# trellune_ui_add([SOURCES file...] [QML_FILES file.qml...])
function(trellune_ui_add)
  cmake_parse_arguments(ARG "" "" "SOURCES;QML_FILES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trellune_ui_add: unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_SOURCES)
    target_sources(trellune_ui PRIVATE ${ARG_SOURCES})
    target_include_directories(trellune_ui PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(file IN LISTS ARG_SOURCES)
      get_filename_component(absolute ${file} ABSOLUTE)
      set_property(TARGET trellune_ui APPEND PROPERTY TRELLUNE_SOURCES ${absolute})
    endforeach()
  endif()
  foreach(file IN LISTS ARG_QML_FILES)
    get_filename_component(absolute ${file} ABSOLUTE)
    set_property(TARGET trellune_ui APPEND PROPERTY TRELLUNE_QML_FILES ${absolute})
  endforeach()
endfunction()

# Makes the QML module from every QML file the folders recorded.
function(trellune_ui_make_module)
  # moc looks for new headers only when a list file of the library's own
  # folder changes, and the folders' CMakeLists.txt are not among them: the
  # list of every C++ source, written here only when it changes and read as a
  # list file, makes a header added in any folder reach moc and the type
  # registration.
  get_target_property(sources trellune_ui TRELLUNE_SOURCES)
  list(SORT sources)
  list(JOIN sources "\n#   " listed)
  set(sources_file ${CMAKE_CURRENT_BINARY_DIR}/trellune_ui_sources.cmake)
  file(WRITE ${sources_file}.new "# C++ sources of the interface (generated):\n#   ${listed}\n")
  file(COPY_FILE ${sources_file}.new ${sources_file} ONLY_IF_DIFFERENT)
  include(${sources_file})

  get_target_property(files trellune_ui TRELLUNE_QML_FILES)
  set(names)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    if(name IN_LIST names)
      message(FATAL_ERROR "Two QML files of the interface are named ${name}")
    endif()
    list(APPEND names ${name})
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
  # The plugin stays static whatever the library is, so the application and
  # the tests import it the same way (Q_IMPORT_QML_PLUGIN) in every tree.
  get_target_property(library_type trellune_ui TYPE)
  if(library_type STREQUAL "SHARED_LIBRARY")
    qt_add_plugin(trellune_uiplugin STATIC CLASS_NAME TrellunePlugin PLUGIN_TYPE qml_plugin)
  endif()
  qt_add_qml_module(trellune_ui
    URI Trellune
    PLUGIN_TARGET trellune_uiplugin
    CLASS_NAME TrellunePlugin
    VERSION 1.0
    # QtQuick's value types (color, font, …) of the C++ types' properties, for qmllint.
    DEPENDENCIES QtQuick
    RESOURCE_PREFIX /
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Trellune
    QML_FILES ${files})
endfunction()
