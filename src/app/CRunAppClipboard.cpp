// The clipboard services of the application. A sub-application uses its top-level
// application's clipboard.

#include "app/CRunApp.h"
#include "app/Clipboard.h"

IClipboard& CRunApp::clipboardService() {
    CRunApp* top = this;
    while (top->parentApp) top = top->parentApp;
    if (!top->clipboard) top->clipboard = std::make_unique<MemoryClipboard>();
    return *top->clipboard;
}

bool CRunApp::cndClipboard() {
    return !clipboardService().getText().empty();
}

std::string CRunApp::getClipboard() {
    return clipboardService().getText();
}

void CRunApp::setClipboard(std::string_view text) {
    clipboardService().setText(text);
}
