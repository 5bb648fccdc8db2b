#include "project/ToolDialog.h"

#include "app/frmMain.h"

#include <QPushButton>

ToolDialog::ToolDialog(frmMain &mainWindow, const QString &name, const QString &title)
    : QDialog(&mainWindow, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(mainWindow)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setModal(false);
}

QPushButton *ToolDialog::button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void ToolDialog::fixSize(double widthTwips, double heightTwips)
{
    const QSize wanted(m_main.twipsToPixelsX(widthTwips), m_main.twipsToPixelsY(heightTwips));
    setFixedSize(wanted.expandedTo(sizeHint()));
}
