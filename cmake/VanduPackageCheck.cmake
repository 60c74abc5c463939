# The "package" test of the Windows tree. It makes the release package with
# cpack, unpacks it, and checks that it holds exactly the built Vandu.dll,
# vandu-host.exe, README.md, docs/ and samples/ of the sources,
# tools/host/README.md, docs/manual.html and SHA256SUMS; that SHA256SUMS
# gives the right sum of every other file; that every link and anchor of
# docs/manual.html resolves within the package; and that the manual's first
# example, run from the package under Wine, prints the manual's transcript.
# Then it makes the source package and checks that it holds the sources and
# no build tree.
# Defined by the test: CPACK, PANDOC, WINE_RUN (scripts/wine-run.sh),
# SOURCE_DIR, BUILD_DIR, NAME and SOURCE_NAME (of the packages, without .zip)
# and DLL (the built Vandu.dll).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/VanduPackageLinkCheck.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VanduPackageExample.cmake)

function(fail text)
  message(FATAL_ERROR "package: ${text}")
endfunction()
# Two file lists, one name a line, for a message.
function(compare_text out actual expected)
  list(JOIN actual "\n  " a)
  list(JOIN expected "\n  " e)
  set(${out} "\n  ${a}\ninstead of\n  ${e}" PARENT_SCOPE)
endfunction()
# Makes a package with cpack from the given configuration; its path.
function(make_package out config name)
  execute_process(COMMAND ${CPACK} -G ZIP --config ${BUILD_DIR}/${config}
                  WORKING_DIRECTORY ${BUILD_DIR}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(zip ${BUILD_DIR}/${name}.zip)
  if(NOT result EQUAL 0 OR NOT EXISTS ${zip})
    fail("cpack did not make ${zip}:\n${output}")
  endif()
  set(${out} ${zip} PARENT_SCOPE)
endfunction()

make_package(zip CPackConfig.cmake ${NAME})
set(work ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${work})
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${work})
set(top ${work}/${NAME})

# What it must hold, besides SHA256SUMS.
file(GLOB_RECURSE expected LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/docs/* ${SOURCE_DIR}/samples/*)
list(APPEND expected README.md Vandu.dll vandu-host.exe tools/host/README.md docs/manual.html)
list(SORT expected)
file(GLOB_RECURSE held LIST_DIRECTORIES false RELATIVE ${top} ${top}/*)
list(REMOVE_ITEM held SHA256SUMS)
list(SORT held)
if(NOT held STREQUAL expected)
  compare_text(text "${held}" "${expected}")
  fail("it holds${text}")
endif()

file(SHA256 ${DLL} built)
file(SHA256 ${top}/Vandu.dll packed)
if(NOT built STREQUAL packed)
  fail("its Vandu.dll is not the built ${DLL}")
endif()
foreach(name IN ITEMS README.md tools/host/README.md)
  file(SHA256 ${SOURCE_DIR}/${name} source)
  file(SHA256 ${top}/${name} packed)
  if(NOT source STREQUAL packed)
    fail("its ${name} is not the one of the sources")
  endif()
endforeach()

if(NOT EXISTS ${top}/SHA256SUMS)
  fail("no SHA256SUMS")
endif()
file(STRINGS ${top}/SHA256SUMS lines)
set(listed)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$")
    fail("SHA256SUMS line not of the form \"<sum>  <path>\": ${line}")
  endif()
  set(name ${CMAKE_MATCH_2})
  set(sum ${CMAKE_MATCH_1})
  list(APPEND listed ${name})
  if(NOT EXISTS ${top}/${name})
    fail("SHA256SUMS lists ${name}, which it does not hold")
  endif()
  file(SHA256 ${top}/${name} actual)
  if(NOT sum STREQUAL actual)
    fail("SHA256SUMS gives ${name} a wrong sum")
  endif()
endforeach()
if(NOT listed STREQUAL expected)
  compare_text(text "${listed}" "${expected}")
  fail("SHA256SUMS lists${text}")
endif()

vandu_check_links(problems ${top} docs/manual.html ${PANDOC})
if(problems)
  list(JOIN problems "\n  " text)
  fail("links of docs/manual.html that do not resolve:\n  ${text}")
endif()

# The source package: the files of the sources, none of a build tree (this
# one is inside the sources in every tree that scripts/test.sh makes).
make_package(source_zip CPackSourceConfig.cmake ${SOURCE_NAME})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${source_zip}
                RESULT_VARIABLE result OUTPUT_VARIABLE entries ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  fail("cannot list ${source_zip}: ${errors}")
endif()
string(REPLACE "\n" ";" entries "${entries}")
list(TRANSFORM entries REPLACE "^${SOURCE_NAME}/" "")
foreach(name IN ITEMS CMakeLists.txt README.md docs/manual.md tools/host/main.cpp)
  if(NOT name IN_LIST entries)
    fail("the source package lacks ${name}")
  endif()
endforeach()
file(RELATIVE_PATH build_tree ${SOURCE_DIR} ${BUILD_DIR})
foreach(name IN LISTS entries)
  string(FIND "${name}" "${build_tree}/" in_this_tree)
  if(name MATCHES "^build/" OR name MATCHES "(^|/)CMakeCache\\.txt$" OR name MATCHES "^\\.git(/|$)"
     OR in_this_tree EQUAL 0)
    fail("the source package holds ${name}, of a build tree or of version control")
  endif()
endforeach()

# Last, as it may be skipped: the first example, from the package, under Wine.
vandu_run_first_example(problem skipped ${top} ${work}/first-example ${WINE_RUN})
if(problem)
  fail("${problem}")
endif()
if(skipped)
  message(STATUS "package: SKIPPED the first example: Wine cannot run programs here")
  return()
endif()
message(STATUS "package: ${zip} holds ${expected} and SHA256SUMS; its manual's links resolve; the manual's first example runs from it; the source package holds no build tree")
