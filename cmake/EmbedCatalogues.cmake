# Embeds message catalogues (<locale>.all.json) into a library as gzip streams.
#
# Used two ways:
#   - included from a CMakeLists.txt, it defines offerdesk_embed_catalogues(), which adds a
#     build-time step generating one .cpp in the build tree and links it into a target;
#   - run as a script (cmake -P) by that step, it compresses the catalogues and writes the .cpp.
# Only CMake itself is needed: compression goes through file(ARCHIVE_CREATE), no network, no tool.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode. Inputs: RESOURCE_DIR, ASSET_PREFIX, NAMESPACE, HEADER, WORK_DIR, OUTPUT.
  foreach(_var RESOURCE_DIR ASSET_PREFIX NAMESPACE HEADER WORK_DIR OUTPUT)
    if(NOT DEFINED ${_var})
      message(FATAL_ERROR "EmbedCatalogues: ${_var} is not set")
    endif()
  endforeach()

  file(GLOB _catalogues LIST_DIRECTORIES false "${RESOURCE_DIR}/*.all.json")
  list(SORT _catalogues)
  file(MAKE_DIRECTORY "${WORK_DIR}")

  # CMake's regular expressions have no {n} repetition: spell out sixteen bytes for one line.
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 _sixteen_bytes)

  set(_arrays "")
  set(_entries "")
  set(_index 0)
  foreach(_catalogue IN LISTS _catalogues)
    get_filename_component(_file_name "${_catalogue}" NAME)
    set(_gz "${WORK_DIR}/${_file_name}.gz")
    file(REMOVE "${_gz}")
    file(ARCHIVE_CREATE OUTPUT "${_gz}" PATHS "${_catalogue}" FORMAT raw COMPRESSION GZip
         COMPRESSION_LEVEL 9)
    file(READ "${_gz}" _hex HEX)
    # Zero the header's time stamp (bytes 4..7; 0 means "none") so that equal catalogues give
    # equal bytes from one build to the next.
    string(SUBSTRING "${_hex}" 0 8 _head)
    string(SUBSTRING "${_hex}" 16 -1 _tail)
    set(_hex "${_head}00000000${_tail}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "(${_sixteen_bytes})" "\\1\n    " _bytes "${_bytes}")
    string(APPEND _arrays "constexpr unsigned char kCatalogue${_index}[] = {\n    ${_bytes}\n};\n")
    string(APPEND _entries "    {\"${ASSET_PREFIX}${_file_name}\", kCatalogue${_index}},\n")
    math(EXPR _index "${_index} + 1")
  endforeach()

  set(_code "// Generated at build time from ${RESOURCE_DIR}; do not edit.\n")
  string(APPEND _code "#include \"${HEADER}\"\n\n")
  string(APPEND _code "namespace ${NAMESPACE} {\n\n")
  if(_index EQUAL 0)
    string(APPEND _code "std::span<const common::i18n::EmbeddedAsset> EmbeddedCatalogues() { return {}; }\n")
  else()
    string(APPEND _code "namespace {\n\n${_arrays}\n")
    string(APPEND _code "constexpr common::i18n::EmbeddedAsset kCatalogues[] = {\n${_entries}};\n\n")
    string(APPEND _code "}  // namespace\n\n")
    string(APPEND _code "std::span<const common::i18n::EmbeddedAsset> EmbeddedCatalogues() { return kCatalogues; }\n")
  endif()
  string(APPEND _code "\n}  // namespace ${NAMESPACE}\n")

  # Rewrite the source only when it changed, so an unchanged catalogue set recompiles nothing.
  file(WRITE "${OUTPUT}.tmp" "${_code}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

set(OFFERDESK_EMBED_CATALOGUES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# offerdesk_embed_catalogues(<target>
#     RESOURCE_DIR <folder holding *.all.json>
#     ASSET_PREFIX <asset name prefix, such as "plugin/i18n/resources/">
#     NAMESPACE <C++ namespace that defines EmbeddedCatalogues()>
#     HEADER <include path of the header declaring it>)
# Adds a generated source defining `std::span<const EmbeddedAsset> EmbeddedCatalogues()` with
# one gzip stream per catalogue. A catalogue added, removed or changed regenerates it.
function(offerdesk_embed_catalogues target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RESOURCE_DIR;ASSET_PREFIX;NAMESPACE;HEADER" "")
  file(GLOB catalogues CONFIGURE_DEPENDS LIST_DIRECTORIES false "${arg_RESOURCE_DIR}/*.all.json")
  set(work_dir "${CMAKE_CURRENT_BINARY_DIR}/embedded_catalogues")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded_catalogues.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}"
            "-DRESOURCE_DIR=${arg_RESOURCE_DIR}"
            "-DASSET_PREFIX=${arg_ASSET_PREFIX}"
            "-DNAMESPACE=${arg_NAMESPACE}"
            "-DHEADER=${arg_HEADER}"
            "-DWORK_DIR=${work_dir}"
            "-DOUTPUT=${output}"
            -P "${OFFERDESK_EMBED_CATALOGUES_SCRIPT}"
    DEPENDS ${catalogues} "${OFFERDESK_EMBED_CATALOGUES_SCRIPT}"
    COMMENT "Embedding message catalogues of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
