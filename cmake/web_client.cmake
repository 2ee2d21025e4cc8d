# The browser client as the web host serves it: web/'s modules bundled by esbuild (one module
# for the document page, one for drawn snapshots, one for the catalogue page), with the pages
# and their style sheets, in
# ${CMAKE_BINARY_DIR}/web. The page then needs no import map, which a strict
# Content-Security-Policy would refuse as an inline script. Each bundle asks the browser to
# compile all its functions as it loads it: a big window's first batches otherwise wait on
# compiling the drawing code function by function as it first runs.

set(LUMARA_ESBUILD ${PROJECT_SOURCE_DIR}/node_modules/.bin/esbuild)
if(NOT EXISTS ${LUMARA_ESBUILD})
  message(FATAL_ERROR "esbuild is missing: run scripts/setup.sh (it installs the npm packages)")
endif()

set(LUMARA_WEB_OUT ${CMAKE_BINARY_DIR}/web)
file(GLOB_RECURSE LUMARA_WEB_MODULES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.js)
add_custom_command(
  OUTPUT ${LUMARA_WEB_OUT}/main.js ${LUMARA_WEB_OUT}/snapshot.js
         ${LUMARA_WEB_OUT}/catalog/catalog.js
  COMMAND ${LUMARA_ESBUILD} web/main.js web/snapshot.js web/catalog/catalog.js --bundle --format=esm
          --target=chrome100,firefox100,safari15 --minify --sourcemap --alias:lumara=./web
          "--banner:js=//# allFunctionsCalledOnLoad"
          --log-level=warning --outdir=${LUMARA_WEB_OUT}
  DEPENDS ${LUMARA_WEB_MODULES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Bundling the browser client"
  VERBATIM)
set(LUMARA_WEB_FILES ${LUMARA_WEB_OUT}/main.js ${LUMARA_WEB_OUT}/snapshot.js
    ${LUMARA_WEB_OUT}/catalog/catalog.js)
# The pages and their style sheets, the catalogue's beside its module.
foreach(file index.html styles.css catalog/index.html catalog/catalog.css)
  add_custom_command(
    OUTPUT ${LUMARA_WEB_OUT}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/web/${file}
            ${LUMARA_WEB_OUT}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file}
    VERBATIM)
  list(APPEND LUMARA_WEB_FILES ${LUMARA_WEB_OUT}/${file})
endforeach()
add_custom_target(lumara_web_client ALL DEPENDS ${LUMARA_WEB_FILES})
