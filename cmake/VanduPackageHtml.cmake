# Install step of the package: writes docs/manual.html from docs/manual.md
# with pandoc (GitHub's Markdown, whose headings get GitHub's ids, so the
# manual's anchors hold in both). Links to the repository's Markdown files go
# to where the package holds them (cmake/VanduPackageLinks.lua).
# Set by the install code that includes it: VANDU_PANDOC, VANDU_SOURCE_DIR
# and VANDU_LINK_MAP (repository path=package path, for each Markdown file
# that the package holds).
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(source docs/manual.md)
set(page docs/manual.html)
if(NOT VANDU_PANDOC)
  message(FATAL_ERROR "pandoc was not found when the tree was configured; it writes the "
                      "package's HTML manual (scripts/setup.sh installs it)")
endif()

# The page's title: the manual's first heading.
file(STRINGS "${VANDU_SOURCE_DIR}/${source}" title REGEX "^# " LIMIT_COUNT 1)
string(REGEX REPLACE "^# +" "" title "${title}")

message(STATUS "Writing: ${root}/${page}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
          VANDU_LINK_SOURCE=${source} VANDU_LINK_PAGE=${page} "VANDU_LINK_MAP=${VANDU_LINK_MAP}"
          ${VANDU_PANDOC} -f gfm -t html5 --standalone
          --metadata "pagetitle=${title}"
          --lua-filter "${VANDU_SOURCE_DIR}/cmake/VanduPackageLinks.lua"
          -o "${root}/${page}" "${VANDU_SOURCE_DIR}/${source}"
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "pandoc could not write ${page}:\n${errors}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${root}/${page}")
