# Warnings are errors on our own code; third-party headers come in as system includes.
function(velconnect_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-deprecated-declarations)
endfunction()
