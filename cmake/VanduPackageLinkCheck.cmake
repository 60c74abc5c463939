# Part of the package test (cmake/VanduPackageCheck.cmake): every link and
# picture of an HTML page of the unpacked package resolves within it.
#
#   vandu_check_links(PROBLEMS TOP PAGE PANDOC)
#
# PAGE is the page's path in the package TOP. A link to "#id" needs that id
# on the page; a link to a file needs the file in the package, and with
# "#id" an HTML page or a Markdown file of the package (whose headings get
# their ids as pandoc -f gfm gives them) that has it. A link that leaves the
# package (a scheme such as https:, an absolute path, or ".." above TOP) is a
# problem too. PROBLEMS receives one text per problem.

# The values of an attribute (" name=\"...\"") in an HTML text, entities
# decoded, each ";" in them replaced by the character 1 (a ";" would split
# the list).
function(vandu_html_attribute out name html)
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" html "${html}")
  string(REGEX MATCHALL "[ \t\r\n]${name}=\"[^\"]*\"" found "${html}")
  set(values)
  foreach(item IN LISTS found)
    string(REGEX REPLACE "^[ \t\r\n]${name}=\"(.*)\"$" "\\1" value "${item}")
    string(REPLACE "&quot${semicolon}" "\"" value "${value}")
    string(REPLACE "&#39${semicolon}" "'" value "${value}")
    string(REPLACE "&lt${semicolon}" "<" value "${value}")
    string(REPLACE "&gt${semicolon}" ">" value "${value}")
    string(REPLACE "&amp${semicolon}" "&" value "${value}")
    list(APPEND values "${value}")
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# A link's text with its %XX escapes decoded.
function(vandu_percent_decode out text)
  while(text MATCHES "%([0-9A-Fa-f][0-9A-Fa-f])")
    set(escape "${CMAKE_MATCH_0}")
    math(EXPR code "0x${CMAKE_MATCH_1}")
    string(ASCII ${code} char)
    string(REPLACE "${escape}" "${char}" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The ids of a file of the package: an HTML page's, or a Markdown file's as
# pandoc -f gfm gives its headings. ERROR receives a text when it has none
# to give.
function(vandu_ids_of out error file pandoc)
  set(${error} "" PARENT_SCOPE)
  if(file MATCHES "\\.html?$")
    file(READ "${file}" html)
  elseif(file MATCHES "\\.md$")
    execute_process(COMMAND ${pandoc} -f gfm -t html5 "${file}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE html ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
      set(${error} "pandoc cannot read it: ${errors}" PARENT_SCOPE)
      return()
    endif()
  else()
    set(${error} "an anchor in a file that is neither HTML nor Markdown" PARENT_SCOPE)
    return()
  endif()
  vandu_html_attribute(ids id "${html}")
  set(${out} "${ids}" PARENT_SCOPE)
endfunction()

function(vandu_check_links problems top page pandoc)
  set(found)
  file(READ "${top}/${page}" html)
  vandu_html_attribute(ids id "${html}")
  vandu_html_attribute(hrefs href "${html}")
  vandu_html_attribute(sources src "${html}")
  get_filename_component(folder "${top}/${page}" DIRECTORY)
  string(ASCII 1 semicolon)
  foreach(raw IN LISTS hrefs sources)
    string(REPLACE "${semicolon}" ";" link "${raw}")
    vandu_percent_decode(decoded "${link}")
    string(FIND "${decoded}" "#" hash)
    if(hash EQUAL -1)
      set(path "${decoded}")
      set(anchor "")
      set(has_anchor OFF)
    else()
      string(SUBSTRING "${decoded}" 0 ${hash} path)
      math(EXPR after "${hash} + 1")
      string(SUBSTRING "${decoded}" ${after} -1 anchor)
      set(has_anchor ON)
    endif()
    string(REPLACE ";" "%3B" shown "${link}")  # a ";" would split the list of problems
    set(where "${page}: link \"${shown}\"")

    if(decoded MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:" OR decoded MATCHES "^/")
      list(APPEND found "${where} leads out of the package")
      continue()
    endif()
    if(path STREQUAL "")
      set(target_ids "${ids}")
    else()
      get_filename_component(target "${path}" ABSOLUTE BASE_DIR "${folder}")
      string(FIND "${target}/" "${top}/" at)
      if(NOT at EQUAL 0)
        list(APPEND found "${where} leads out of the package")
        continue()
      endif()
      if(NOT EXISTS "${target}" OR IS_DIRECTORY "${target}")
        list(APPEND found "${where}: the package holds no such file")
        continue()
      endif()
      if(NOT has_anchor)
        continue()
      endif()
      vandu_ids_of(target_ids error "${target}" "${pandoc}")
      if(error)
        list(APPEND found "${where}: ${error}")
        continue()
      endif()
    endif()
    string(REPLACE ";" "${semicolon}" anchor_item "${anchor}")
    if(NOT anchor_item IN_LIST target_ids)
      list(APPEND found "${where}: no heading or element has that id")
    endif()
  endforeach()
  set(${problems} "${found}" PARENT_SCOPE)
endfunction()
