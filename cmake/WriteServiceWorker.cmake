# Writes FOLDER/sw.js from TEMPLATE: the list of FILES (relative to FOLDER) that the worker
# keeps for offline play, and a version made of their contents, so that a new build gets a
# new cache and the browser sees a new worker.
# cmake -DFOLDER=... -DFILES=a,b -DTEMPLATE=web/sw.js -P WriteServiceWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")

set(_hashes "")
set(_list "")
foreach(_file IN LISTS FILES)
    if(NOT EXISTS "${FOLDER}/${_file}")
        message(FATAL_ERROR "${FOLDER}/${_file} is missing; the worker would cache a build with a hole")
    endif()
    file(SHA256 "${FOLDER}/${_file}" _hash)
    string(APPEND _hashes "${_file}:${_hash}\n")
    string(APPEND _list "  './${_file}',\n")
endforeach()
string(SHA256 _version "${_hashes}")
string(SUBSTRING "${_version}" 0 16 HEARTRUN_BUILD_VERSION)
set(HEARTRUN_CACHED_FILES "${_list}")
configure_file("${TEMPLATE}" "${FOLDER}/sw.js.part" @ONLY)
file(RENAME "${FOLDER}/sw.js.part" "${FOLDER}/sw.js")
