/*
 * Hands the designed pages to the record form in their order and keeps tbshMain pointing at the
 * first.
 */
#include "foundation/recordform/DesignedPages.h"

#include "foundation/recordform/RFormEditRec.h"

#include <QTabWidget>

void AdoptDesignedPages(TRFormEditRec& form, QTabWidget* designed)
{
    form.PageControl->removeTab(0);
    delete form.tbshMain;
    // Taken before the loop empties the designed widget, which must hold at least one page.
    form.tbshMain = designed->widget(0);
    // removeTab keeps the page alive and shifts the rest down, so index 0 is the next one.
    while (designed->count() > 0) {
        QWidget* page = designed->widget(0);
        const QString title = designed->tabText(0);
        designed->removeTab(0);
        form.PageControl->addTab(page, title);
    }
}
