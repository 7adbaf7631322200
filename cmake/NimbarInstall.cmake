# The installed package: `cmake --install build --prefix P` puts the libraries in P/lib, the
# headers under P/include/nimbar/ (in their source folders), each library's initialiser source
# under P/share/nimbar/init, and a CMake package in P/lib/cmake/Nimbar, so another project
# writes
#
#   find_package(Nimbar REQUIRED)
#   target_link_libraries(app PRIVATE Nimbar::instruments Nimbar::qt_widget)
#
# The targets are named without their ov_ prefix (ov_svg -> Nimbar::svg). A program linking one
# gets the initialiser sources of every library below it, as in this build; each family's
# templates are compiled into its library, so nothing else is shipped.

include(CMakePackageConfigHelpers)

# Every ov_ target Target links, directly or further down.
function(ov_collect_libraries target out)
  set(seen ${${out}})
  if(target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(type ${target} TYPE)
  set(deps "")
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND deps ${iface})
  endif()
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND deps ${direct})
    endif()
  endif()
  foreach(dep IN LISTS deps)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep MATCHES "^ov_" AND TARGET ${dep})
      ov_collect_libraries(${dep} seen)
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# ov_install_package(<target> ...): installs the targets and everything of ours they link.
function(ov_install_package)
  set(targets "")
  foreach(t IN LISTS ARGN)
    ov_collect_libraries(${t} targets)
  endforeach()
  set(header_dirs "")
  foreach(t IN LISTS targets)
    string(REGEX REPLACE "^ov_" "" name ${t})
    set_target_properties(${t} PROPERTIES EXPORT_NAME ${name})
    get_target_property(dir ${t} SOURCE_DIR)
    list(APPEND header_dirs ${dir})
    get_target_property(init ${t} OV_INIT_SOURCE)
    if(init)
      install(FILES ${init} DESTINATION ${CMAKE_INSTALL_DATADIR}/nimbar/init)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  foreach(dir IN LISTS header_dirs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nimbar/${rel})
  endforeach()

  install(TARGETS ${targets} EXPORT NimbarTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/nimbar)
  set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Nimbar)
  install(EXPORT NimbarTargets NAMESPACE Nimbar:: DESTINATION ${config_dir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/NimbarConfig.cmake.in
    ${PROJECT_BINARY_DIR}/NimbarConfig.cmake INSTALL_DESTINATION ${config_dir})
  # 0.x: a minor version may break the interface.
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/NimbarConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/NimbarConfig.cmake ${PROJECT_BINARY_DIR}/NimbarConfigVersion.cmake
          DESTINATION ${config_dir})
endfunction()
