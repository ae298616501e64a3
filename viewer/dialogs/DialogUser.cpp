#include "viewer/dialogs/DialogUser.h"

namespace {

class NobodyThere : public DialogUser {
public:
    void dialogShown(const ADMDialogRec&) override {}
    void dialogRedrawn(const ADMDialogRec&) override {}
    void dialogClosed(const ADMDialogRec&) override {}
    DialogAction nextAction(const ADMDialogRec&) override { return {DialogAction::closeWindow, 0}; }
};

NobodyThere nobody;
// Not owned: a user that is set must outlive its use.
DialogUser* current = &nobody;

}  // namespace

DialogUser& dialogUser() { return *current; }

void setDialogUser(DialogUser* user) { current = user != nullptr ? user : &nobody; }
