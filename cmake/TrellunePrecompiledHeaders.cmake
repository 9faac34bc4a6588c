# Precompiled headers: most of a light unit's time goes into parsing the same
# Qt, QCoro and GoogleTest headers. Each library gets its own; every
# executable (tests, probe, benchmarks, app) reuses one built once for an
# empty program, so a hundred test executables parse them once between them.
#
# The JSON header stays out: every unit that loads it pays about a second for
# the template work it leaves pending, more than the units that use it save.
# Only headers that no QT_*_LIB or per-target definition changes may go here:
# GCC refuses a precompiled header whose macros differ from the unit's
# (-Winvalid-pch, an error under TRELLUNE_WERROR), and QtTest's headers read
# QT_GUI_LIB and the per-target QT_TESTCASE_BUILDDIR.

set(TRELLUNE_PCH_CORE
  <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
  <QtCore/QObject> <QtCore/QPointer> <QtCore/QTimer> <QtCore/QVariant> <QtCore/QDateTime>
  <qcoro/qcorotask.h>
  <algorithm> <chrono> <functional> <memory> <optional> <string> <variant> <vector>)

set(TRELLUNE_PCH_UI
  ${TRELLUNE_PCH_CORE}
  <QtCore/QAbstractListModel> <QtGui/QColor> <QtQml/qqmlregistration.h> <QtQml/QQmlEngine>
  <QtQuick/QQuickItem>)

# The executables' header set: the interface's, and GoogleTest's where the
# tests are built (with the macro its CMake package defines for its users).
set(TRELLUNE_PCH_EXECUTABLE ${TRELLUNE_PCH_UI})
set(TRELLUNE_PCH_GTEST_DEFINITIONS GTEST_HAS_PTHREAD=1)
if(TRELLUNE_BUILD_TESTS)
  list(APPEND TRELLUNE_PCH_EXECUTABLE <gtest/gtest.h>)
endif()

# An empty program that only carries the executables' precompiled header.
# GCC takes a precompiled header only into a unit that defines every macro it
# was made with, identically, and with the same position independence: the
# carrier therefore defines no more than every executable of the tree does
# (trellune_options', Qt Core's, and GoogleTest's where the tests are built)
# and reads the other libraries' headers through their include paths alone.
function(trellune_make_executable_pch)
  set(source ${CMAKE_BINARY_DIR}/trellune_pch_carrier.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
  add_executable(trellune_pch_carrier ${source})
  target_link_libraries(trellune_pch_carrier PRIVATE trellune_options Qt6::Core)
  set(header_libraries Qt6::Platform Qt6::Gui Qt6::Qml Qt6::Quick QCoro6::Core)
  if(TRELLUNE_BUILD_TESTS)
    list(APPEND header_libraries GTest::gtest)
    target_compile_definitions(trellune_pch_carrier PRIVATE ${TRELLUNE_PCH_GTEST_DEFINITIONS})
  endif()
  foreach(library IN LISTS header_libraries)
    target_include_directories(trellune_pch_carrier SYSTEM PRIVATE
      $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(trellune_pch_carrier PRIVATE ${TRELLUNE_PCH_EXECUTABLE})
  set_target_properties(trellune_pch_carrier PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
endfunction()

# trellune_use_executable_pch(TARGET): TARGET, an executable, reuses the
# carrier's header. Executables without GoogleTest get its configuration
# macro all the same, which nothing of theirs reads.
function(trellune_use_executable_pch target)
  target_precompile_headers(${target} REUSE_FROM trellune_pch_carrier)
  if(TRELLUNE_BUILD_TESTS)
    target_compile_definitions(${target} PRIVATE ${TRELLUNE_PCH_GTEST_DEFINITIONS})
  endif()
endfunction()
