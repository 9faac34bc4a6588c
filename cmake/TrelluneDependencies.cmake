# Every library the project builds against. All come from Debian packages
# installed by scripts/setup.sh.
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Widgets Qml Quick QuickControls2 Network Bluetooth DBus Positioning Charts Svg Test)
find_package(QCoro6 REQUIRED COMPONENTS Core Network Qml DBus)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(nlohmann_json REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SERIALPORT REQUIRED IMPORTED_TARGET libserialport)
pkg_check_modules(LIBCRYPT REQUIRED IMPORTED_TARGET libcrypt)
if(TRELLUNE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(TRELLUNE_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
