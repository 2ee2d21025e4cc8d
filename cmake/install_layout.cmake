# The build tree takes the shape of an installation (see src/cli/install_layout.h):
# build/share/lumara/{web,schema,demo,odbc} lead to the files the binary reads, so it finds
# them the same way installed and built.
set(LUMARA_BUILD_SHARE_DIR ${CMAKE_BINARY_DIR}/share/lumara)
file(MAKE_DIRECTORY ${LUMARA_BUILD_SHARE_DIR})
# The client as the build makes it (cmake/web_client.cmake bundles web/).
set(LUMARA_WEB_DIR ${LUMARA_WEB_OUT})
foreach(pair "web=${LUMARA_WEB_DIR}" "schema=${PROJECT_SOURCE_DIR}/schema"
             "demo=${PROJECT_SOURCE_DIR}/demo" "odbc=${LUMARA_ODBC_DIR}")
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 target)
  file(REMOVE ${LUMARA_BUILD_SHARE_DIR}/${name})
  file(CREATE_LINK ${target} ${LUMARA_BUILD_SHARE_DIR}/${name} SYMBOLIC)
endforeach()

# cmake --install build --prefix P: the binary, the component, the client, the driver
# registration, the schema and demo rows, an example settings file and the manual page.
include(GNUInstallDirs)
install(TARGETS lumara_cli RUNTIME DESTINATION bin)
install(TARGETS lumara LIBRARY DESTINATION lib/lumara)
install(DIRECTORY ${LUMARA_WEB_DIR}/ DESTINATION share/lumara/web)
install(FILES ${LUMARA_ODBC_DIR}/odbcinst.ini ${LUMARA_ODBC_DIR}/odbc.ini
        DESTINATION share/lumara/odbc)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/schema/ DESTINATION share/lumara/schema)
install(FILES ${PROJECT_SOURCE_DIR}/demo/demo_repository.sql DESTINATION share/lumara/demo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumara.toml
        DESTINATION share/lumara RENAME lumara.example.toml)
install(FILES ${PROJECT_SOURCE_DIR}/docs/settings.md DESTINATION share/doc/lumara)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumara.1 DESTINATION share/man/man1)

# Only in the Debian package (cpack -G DEB): the service, its settings and its secrets. They
# name absolute places, so a plain install under a prefix leaves them out.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumara.service
        DESTINATION /lib/systemd/system COMPONENT service EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumara.toml
        DESTINATION /etc/lumara COMPONENT service EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumara.env DESTINATION /etc/lumara
        PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT service EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME lumara)
set(CPACK_PACKAGE_VENDOR "Lumara")
set(CPACK_PACKAGE_CONTACT "Lumara maintainers <lumara@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Shows data-entry forms stored in a relational database as live controls in a browser")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified service)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries the binary and the component link are found by dpkg-shlibdeps; the
# ODBC drivers it loads by name and the sqlite3 tool of `repo init-demo` are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "unixodbc, libsqliteodbc, odbc-postgresql, sqlite3, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium, nginx")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/conffiles ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
