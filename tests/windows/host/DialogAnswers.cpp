#include "DialogAnswers.h"

#include "HostDialogs.h"
#include "Screenshots.h"

#include <windows.h>

namespace {

struct TemplateItem {
    int id;
    const char* text;
};

// The Options dialog's items with their texts.
const TemplateItem optionsItems[] = {
    {keepBookmarksItem, "Keep bookmarks"},
    {cancelItem, "&Cancel"},
    {splitItem, "Split"},
    {1007, "WebSite"},
    {1008, "Setup Page Sizes"},
    {1009, "<----- Re-Load"},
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

void click(HWND dialog, int item) { SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0); }

OptionsShowing describeOptions(HWND dialog)
{
    OptionsShowing showing{windowText(dialog), IsDlgButtonChecked(dialog, keepBookmarksItem) == BST_CHECKED, {}};
    for (const TemplateItem& item : optionsItems) {
        HWND control = GetDlgItem(dialog, item.id);
        if (control == nullptr || windowText(control) != item.text)
            showing.missingItems.push_back(std::to_string(item.id) + " " + item.text);
    }
    return showing;
}

void answerOptions(HWND dialog)
{
    showings.push_back(describeOptions(dialog));
    if (showings.size() < showingThatCancels) {
        takePicture(dialog, "options-dialog.bmp");
        click(dialog, keepBookmarksItem);
        click(dialog, splitItem);
    } else {
        click(dialog, cancelItem);
    }
}

void dialogShown(ADMDialogRef dialog)
{
    if (dialogTemplateId(dialog) == optionsTemplate)
        answerOptions(static_cast<HWND>(dialogWindow(dialog)));
}

void dialogUpdated(ADMDialogRef dialog)
{
    if (dialogTemplateId(dialog) != progressTemplate)
        return;
    HWND window = static_cast<HWND>(dialogWindow(dialog));
    shown.push_back({windowText(GetDlgItem(window, pageCounterItem)), windowText(GetDlgItem(window, sizeLabelItem))});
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
