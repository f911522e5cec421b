/*
 * Builds one service value on first call, from addresses the build defines as macros, and shares
 * it afterwards.
 */
#include "widget/fonts/google_fonts_service.h"

const GoogleFontsService& GoogleFontsService::standard() {
    static const GoogleFontsService service{
        QStringLiteral(WIDGET_GOOGLE_FONTS_CSS_ADDRESS),
        QStringLiteral(WIDGET_GOOGLE_FONTS_FILE_ADDRESS),
        QStringLiteral(WIDGET_GOOGLE_FONTS_LICENSE_ADDRESS),
    };
    return service;
}
