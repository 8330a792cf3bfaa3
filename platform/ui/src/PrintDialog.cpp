/*
 * Hands the printer and its page range to the installed dialogs seam.
 */
#include "ui/PrintDialog.h"

#include "ui/Dialogs.h"

namespace ui {

bool PrintDialog::execute(QPrinter& printer, QWidget* parent) const
{
    PrintRequest request;
    request.printer = &printer;
    request.minPage = minPage_;
    request.maxPage = maxPage_;
    request.parent = parent;
    return dialogs().print(request);
}

} // namespace ui
