# The icon font (Debian's fonts-font-awesome, which scripts/setup installs):
# built into the program as a font (app/) and drawn into its built-in icon
# pictures (maintenance/), so no file can go missing.
include_guard(GLOBAL)
set(QV_ICON_FONT /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf CACHE FILEPATH "The icon font built into the program")
if(NOT EXISTS ${QV_ICON_FONT})
    message(FATAL_ERROR "No icon font at ${QV_ICON_FONT}: scripts/setup installs fonts-font-awesome.")
endif()
