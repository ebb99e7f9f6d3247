#pragma once
// The one layout every dialog shares: margins 16 and spacing 12; forms whose rows wrap and
// whose fields grow; OK and Cancel.

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLayout;

namespace ks::desktop::ui {

/// Contents margins 16 on every side and spacing 12. Null does nothing.
void polishDialogLayout(QLayout* layout);

/// Rows that wrap, fields that grow, spacings 8 across and 12 down. Null does nothing.
void polishFormLayout(QFormLayout* layout);

/// OK and Cancel buttons that accept and reject the dialog; the caller places them.
QDialogButtonBox* okCancelButtons(QDialog* dialog);

} // namespace ks::desktop::ui
