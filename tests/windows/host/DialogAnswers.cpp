/*
 * Plays the user of the dialogs. answerDialogs registers two callbacks with the host's dialog
 * manager, and these drive the rest: a shown Options dialog is first recorded and then answered by
 * clicks, and each update of the progress window records its two texts. The records gather in
 * file-level vectors, which the accessors at the end hand out by reference.
 */
#include "tests/windows/host/DialogAnswers.h"

#include "tests/windows/host/HostDialogs.h"
#include "tests/windows/host/Screenshots.h"

#include <windows.h>

namespace {

struct TemplateItem {
    int id;
    const char* text;
};

// The Options dialog's items with their texts.
const TemplateItem optionsItems[] = {
    {KeepBookmarksItem, "Keep bookmarks"},
    {CancelItem, "&Cancel"},
    {SplitItem, "Split"},
    {WebSiteItem, "WebSite"},
    {SetupPageSizesItem, "Setup Page Sizes"},
    {ReloadItem, "<----- Re-Load"},
};

// The first showing splits with "Keep bookmarks" ticked; the second cancels.
const size_t showingThatCancels = 2;

std::string folder;
std::vector<OptionsShowing> showings;
std::vector<ProgressShown> shown;
std::vector<std::string> taken;
std::vector<std::string> failed;

std::string windowText(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void takePicture(HWND window, const char* fileName)
{
    if (folder.empty())
        return;
    std::string path = folder + "\\" + fileName;
    (saveWindowPicture(window, path) ? taken : failed).push_back(path);
}

// SendMessageA returns after the click has been handled, so a tick made by one call is in place
// before the next call presses a button.
void click(HWND dialog, int item) { SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }

OptionsShowing describeOptions(HWND dialog)
{
    OptionsShowing showing{windowText(dialog), IsDlgButtonChecked(dialog, KeepBookmarksItem) == BST_CHECKED, {}};
    for (const TemplateItem& item : optionsItems) {
        HWND control = GetDlgItem(dialog, item.id);
        // A control that is absent and one whose text differs are reported alike, as the id
        // followed by the expected text.
        if (control == nullptr || windowText(control) != item.text)
            showing.missingItems.push_back(std::to_string(item.id) + " " + item.text);
    }
    return showing;
}

void answerOptions(HWND dialog)
{
    // Recorded before any click, so the tick state is the one the dialog opened with. The new
    // record counts at once: the size is 1 at the first showing, and 1 < 2 splits; at the second
    // it is 2, which cancels, as does any later showing.
    showings.push_back(describeOptions(dialog));
    if (showings.size() < showingThatCancels) {
        takePicture(dialog, "options-dialog.bmp");
        click(dialog, KeepBookmarksItem);
        click(dialog, SplitItem);
    } else {
        click(dialog, CancelItem);
    }
}

void dialogShown(ADMDialogRef dialog)
{
    if (dialogTemplateId(dialog) == OptionsDialogTemplate)
        answerOptions(static_cast<HWND>(dialogWindow(dialog)));
}

void dialogUpdated(ADMDialogRef dialog)
{
    if (dialogTemplateId(dialog) != ProgressWindowTemplate)
        return;
    HWND window = static_cast<HWND>(dialogWindow(dialog));
    shown.push_back({windowText(GetDlgItem(window, PageCounterItem)), windowText(GetDlgItem(window, SizeLabelItem))});
    if (shown.back().counter == "2")
        takePicture(window, "progress-window.bmp");
}

}  // namespace

void answerDialogs(const std::string& pictureFolder)
{
    folder = pictureFolder;
    watchDialogs({dialogShown, dialogUpdated});
}

const std::vector<OptionsShowing>& optionsShowings() { return showings; }

const std::vector<ProgressShown>& progressShown() { return shown; }

const std::vector<std::string>& picturesTaken() { return taken; }

const std::vector<std::string>& picturesFailed() { return failed; }
