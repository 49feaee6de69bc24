# Warnings for every target of ours; third-party headers come in as SYSTEM.
add_library(orvalin_warnings INTERFACE)
target_compile_options(orvalin_warnings INTERFACE -Wall -Wextra -Wnon-virtual-dtor)
if(ORVALIN_WERROR)
  target_compile_options(orvalin_warnings INTERFACE -Werror)
endif()
