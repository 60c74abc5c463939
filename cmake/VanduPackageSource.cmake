# Read by cpack as it makes a package (CPACK_PROJECT_CONFIG_FILE). For the
# source package it leaves out the build trees inside the sources, found
# now rather than when the tree was configured: build/ (scripts/test.sh's
# trees and the demo's files), the tree making the package, and every folder
# one or two levels down that holds a CMakeCache.txt (a tree configured
# elsewhere, such as build-asan/ or out/debug/).
if(NOT CPACK_INSTALLED_DIRECTORIES)
  return()  # the release package: it installs, it does not copy the sources
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 vandu_sources)

set(vandu_build_trees ${vandu_sources}/build ${CPACK_VANDU_BINARY_DIR})
file(GLOB vandu_caches ${vandu_sources}/*/CMakeCache.txt ${vandu_sources}/*/*/CMakeCache.txt)
foreach(cache IN LISTS vandu_caches)
  get_filename_component(tree ${cache} DIRECTORY)
  list(APPEND vandu_build_trees ${tree})
endforeach()

foreach(tree IN LISTS vandu_build_trees)
  # A tree outside the sources is not copied anyway; one built in the
  # sources' own folder cannot be told from them.
  string(FIND "${tree}/" "${vandu_sources}/" at)
  if(NOT at EQUAL 0 OR tree STREQUAL vandu_sources)
    continue()
  endif()
  string(REGEX REPLACE "([][+.*()^$?|\\\\{}])" "\\\\\\1" pattern "${tree}")
  list(APPEND CPACK_IGNORE_FILES "^${pattern}/")
endforeach()
