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
  endwhile()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
