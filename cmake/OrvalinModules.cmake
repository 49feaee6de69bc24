# Module boundaries: a target sees the headers of the libraries it links, and no others.
# There is no include directory over the whole of src/; each library has its own root in the
# build tree instead, holding links to the folders (or headers) it offers, so that
# "moon/doppler_tick.h" is found only by orvalin_moon and the targets that link it.

# orvalin_headers(<target> <path> <source> [<path> <source>]...)
# Makes ${CMAKE_BINARY_DIR}/include/<target> the target's include root (PUBLIC, or INTERFACE for
# an interface library), with each <path> in it a link to <source>, a folder or a header.
function(orvalin_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Made afresh at each configure, so that a removed header leaves no stale link behind.
  file(REMOVE_RECURSE ${root})
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs path source)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
    file(RELATIVE_PATH exposed ${PROJECT_SOURCE_DIR} ${source})
    set_property(GLOBAL APPEND PROPERTY ORVALIN_MODULE_GRAPH "exposes ${target} ${path} ${exposed}")
  endwhile()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVALIN_MODULE_TARGETS ${target})
endfunction()

# The targets defined under <dir> and its subdirectories.
function(orvalin_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    orvalin_targets_under(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# orvalin_write_module_graph(<file>)
# Writes, for tests/modules/check_module_boundaries.py, what each target of src/ (and each
# target with an include root) offers, compiles and links directly, one fact per line:
#   exposes <target> <include path> <path>   a folder or header of its include root, and the
#                                            one it links to, relative to the project
#   source <target> <path>                   a source file, relative to the project
#   links <target> <target>                  a direct link (PUBLIC, PRIVATE or INTERFACE)
#   elsewhere <path>                         a file or folder only another platform's build
#                                            compiles (orvalin_built_elsewhere)
function(orvalin_write_module_graph file)
  get_property(lines GLOBAL PROPERTY ORVALIN_MODULE_GRAPH)
  get_property(targets GLOBAL PROPERTY ORVALIN_MODULE_TARGETS)
  orvalin_targets_under(${PROJECT_SOURCE_DIR}/src src_targets)
  list(APPEND targets ${src_targets})
  list(REMOVE_DUPLICATES targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      list(FILTER sources EXCLUDE REGEX "\\$<")
      foreach(source ${sources})
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND lines "source ${target} ${source}")
      endforeach()
    endif()
    foreach(link ${links})
      if(TARGET ${link})
        list(APPEND lines "links ${target} ${link}")
      endif()
    endforeach()
  endforeach()
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()

# orvalin_built_elsewhere(<path>...)
# Files or folders of src/ (relative to the project) that only another platform's build
# compiles: the module check leaves them out of this build's graph.
function(orvalin_built_elsewhere)
  foreach(path ${ARGN})
    set_property(GLOBAL APPEND PROPERTY ORVALIN_MODULE_GRAPH "elsewhere ${path}")
  endforeach()
endfunction()
