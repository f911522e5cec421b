/*
 * Holds the process's single set of seams, created empty on first use.
 */
#include "widget/editorscreen/chrome/chrome_seams.h"

namespace editorscreen {

ChromeSeams& chromeSeams() {
    static ChromeSeams seams;
    return seams;
}

}  // namespace editorscreen
