# The release package, made in the Windows tree by
#   cmake --build build/windows --target package
# as Vandu-<version>-win32.zip: the shipped (stripped) Vandu.dll, the
# substitute host vandu-host.exe beside it (it loads the Vandu.dll beside
# itself) with its README, the manual in Markdown and in HTML (README.md and
# docs/), the samples, and SHA256SUMS over those files. The Markdown files
# keep their places in the repository, so that their links and the paths
# they name hold in the package too.
# `--target package_source` makes Vandu-<version>-source.zip of the sources,
# without build trees.
if(NOT WIN32)
  return()
endif()

install(FILES $<TARGET_FILE:Vandu> ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(TARGETS vandu-host RUNTIME DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/samples DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/tools/host/README.md DESTINATION tools/host)

# The HTML manual, written by pandoc when the package is made. Links to the
# Markdown files above go to where the package holds them; the manual's own
# page is the HTML.
find_program(VANDU_PANDOC pandoc)
file(GLOB vandu_doc_pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/*.md)
set(vandu_packaged_markdown README.md tools/host/README.md ${vandu_doc_pages})
set(vandu_link_map)
foreach(page IN LISTS vandu_packaged_markdown)
  if(page STREQUAL "docs/manual.md")
    list(APPEND vandu_link_map "${page}=docs/manual.html")
  else()
    list(APPEND vandu_link_map "${page}=${page}")
  endif()
endforeach()
install(CODE "
  set(VANDU_PANDOC \"${VANDU_PANDOC}\")
  set(VANDU_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(VANDU_LINK_MAP \"${vandu_link_map}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/VanduPackageHtml.cmake\")")
# Last: it sums the files installed before it.
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/VanduChecksums.cmake)

# The CPACK_ values reach cpack as written here (the patterns below hold
# backslashes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Vandu)
set(CPACK_PACKAGE_VENDOR "Vandu developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(vandu_package_name Vandu-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_FILE_NAME ${vandu_package_name})
# The host is stripped as it is installed (the DLL is stripped when built).
set(CPACK_STRIP_FILES ON)

set(CPACK_SOURCE_GENERATOR ZIP)
set(vandu_source_name Vandu-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${vandu_source_name})
# Build trees are left out when the source package is made
# (cmake/VanduPackageSource.cmake); so are version control and editor files.
set(CPACK_SOURCE_IGNORE_FILES "/\\.git(/|$)" "\\.swp$" "~$")
set(CPACK_VANDU_BINARY_DIR ${PROJECT_BINARY_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/VanduPackageSource.cmake)
include(CPack)

# CI's check of the packages: the release package is made and holds what it
# should with the right sums, its HTML manual's links resolve within it, and
# the first example of the manual runs from it under Wine and prints the
# manual's transcript; the source package holds no build tree.
add_test(NAME package
         COMMAND ${CMAKE_COMMAND}
                 -DCPACK=${CMAKE_CPACK_COMMAND}
                 -DPANDOC=${VANDU_PANDOC}
                 -DWINE_RUN=${CMAKE_CROSSCOMPILING_EMULATOR}
                 -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DBUILD_DIR=${PROJECT_BINARY_DIR}
                 -DNAME=${vandu_package_name}
                 -DSOURCE_NAME=${vandu_source_name}
                 -DDLL=$<TARGET_FILE:Vandu>
                 -P ${PROJECT_SOURCE_DIR}/cmake/VanduPackageCheck.cmake)
# The example runs in the tree's Wine prefix, made by the wine_prefix test.
set_tests_properties(package PROPERTIES
  ENVIRONMENT "VANDU_WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix"
  SKIP_REGULAR_EXPRESSION "package: SKIPPED"
  TIMEOUT 1800
  DEPENDS wine_prefix
  RESOURCE_LOCK wine)
