/*
 * Collects keyed options and turns them into a modal form. The add methods only store values;
 * ShowModal makes a control for each option, in the order added, and onOK copies the control
 * contents back once validation has passed. The getters read the stored values and not the
 * controls, so text typed but not yet confirmed is not seen through them. The option's kind ties
 * the steps together: it decides which control is built and which class onOK casts it to.
 */
#include "widgets/dialogs/KQSimpleMultiOptionDialog.h"

#include "widgets/controls/KQCheckBox.h"
#include "widgets/controls/KQSimpleTextCtrl.h"
#include "widgets/controls/KQSimpleTextCtrlValidator.h"
#include "widgets/controls/PathControls.h"

#include <wx/sizer.h>
#include <wx/utils.h>

namespace wxUtils {

wxIMPLEMENT_ABSTRACT_CLASS(KQSimpleMultiOptionDialog, KQDialog);

// One row of the form. Only the value fields that belong to its kind are used; the others keep
// their defaults. The control is null until the first showing.
struct KQSimpleMultiOptionDialog::Option {
    wxString label;
    OptionKind kind = TextOption;
    wxWindow* control = nullptr; ///< made by ShowModal, owned by the dialog
    wxString text;
    bool boolValue = false;
    wxString directory;
    wxString filename;
    wxString extension;
    wxString description;
    // Null means that the field accepts any text.
    std::unique_ptr<KQSimpleTextCtrlValidator> validator;
};

KQSimpleMultiOptionDialog::KQSimpleMultiOptionDialog(wxWindow* parent, const wxString& title, long style,
                                                     const wxPoint& pos)
    : KQDialog(parent, wxID_ANY, title, pos, wxDefaultSize, style, "KQDialog")
{
    // onOK does not skip the event, so the base dialog's own OK handling does not run after it.
    Bind(wxEVT_BUTTON, &KQSimpleMultiOptionDialog::onOK, this, wxID_OK);
}

// Defined here, where Option is complete: the header only declares it, and destroying the
// unique_ptrs needs the full type.
KQSimpleMultiOptionDialog::~KQSimpleMultiOptionDialog() = default;

KQSimpleMultiOptionDialog::Option& KQSimpleMultiOptionDialog::add(const wxString& key, const wxString& label,
                                                                  OptionKind kind)
{
    // Options are allocated one by one so that the pointers in the key map, and the reference
    // returned here, stay valid when the vector grows.
    m_options.push_back(std::make_unique<Option>());
    Option& option = *m_options.back();
    option.label = label;
    option.kind = kind;
    m_byKey.emplace(key, &option); // a key already present keeps its first option
    return option;
}

KQSimpleMultiOptionDialog::Option* KQSimpleMultiOptionDialog::find(const wxString& key) const
{
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second;
}

void KQSimpleMultiOptionDialog::addTextItem(const wxString& key, const wxString& label, const wxString& value,
                                            unsigned validatorStyle)
{
    Option& option = add(key, label, TextOption);
    option.text = value;
    if (validatorStyle != 0)
        option.validator = std::make_unique<KQSimpleTextCtrlValidator>(static_cast<long>(validatorStyle));
}

void KQSimpleMultiOptionDialog::addTextItem(const wxString& key, const wxString& label, const wxString& value,
                                            const KQSimpleTextCtrlValidator& validator)
{
    Option& option = add(key, label, TextOption);
    option.text = value;
    option.validator = std::make_unique<KQSimpleTextCtrlValidator>(validator);
}

void KQSimpleMultiOptionDialog::addBoolItem(const wxString& key, const wxString& label, bool value)
{
    add(key, label, BoolOption).boolValue = value;
}

void KQSimpleMultiOptionDialog::addDirectoryItem(const wxString& key, const wxString& label,
                                                 const wxString& directory)
{
    add(key, label, DirectoryOption).directory = directory;
}

void KQSimpleMultiOptionDialog::addFilenameItem(const wxString& key, const wxString& label,
                                                const wxString& extension, const wxString& description,
                                                const wxString& filename)
{
    Option& option = add(key, label, FilenameOption);
    option.extension = extension;
    option.description = description;
    option.filename = filename;
}

void KQSimpleMultiOptionDialog::setTextValue(const wxString& key, const wxString& text)
{
    if (Option* option = find(key)) {
        option->text = text;
        // The cast yields null both before the first showing, when there is no control, and when
        // the key belongs to another kind of option. In either case only the stored value changes.
        // The other three setters work the same way.
        if (auto* field = dynamic_cast<KQSimpleTextCtrl*>(option->control))
            field->setText(text);
    }
}

void KQSimpleMultiOptionDialog::setBoolValue(const wxString& key, bool value)
{
    if (Option* option = find(key)) {
        option->boolValue = value;
        if (auto* box = dynamic_cast<KQCheckBox*>(option->control))
            box->setState(value);
    }
}

void KQSimpleMultiOptionDialog::setDirectoryItem(const wxString& key, const wxString& directory)
{
    if (Option* option = find(key)) {
        option->directory = directory;
        if (auto* field = dynamic_cast<DirectoryControl*>(option->control))
            field->setDirectory(directory);
    }
}

void KQSimpleMultiOptionDialog::setFilenameItem(const wxString& key, const wxString& filename)
{
    if (Option* option = find(key)) {
        option->filename = filename;
        if (auto* field = dynamic_cast<FilenameControl*>(option->control))
            field->setFilename(filename);
    }
}

wxString KQSimpleMultiOptionDialog::getTextValue(const wxString& key) const
{
    const Option* option = find(key);
    return option ? option->text : wxString();
}

bool KQSimpleMultiOptionDialog::getBoolValue(const wxString& key) const
{
    const Option* option = find(key);
    // An unknown key and an unchecked box both answer false, so the result cannot tell them apart.
    return option && option->boolValue;
}

wxString KQSimpleMultiOptionDialog::getDirectoryValue(const wxString& key) const
{
    const Option* option = find(key);
    return option ? option->directory : wxString();
}

wxString KQSimpleMultiOptionDialog::getFilenameValue(const wxString& key) const
{
    const Option* option = find(key);
    return option ? option->filename : wxString();
}

wxWindow* KQSimpleMultiOptionDialog::getControl(const wxString& key) const
{
    const Option* option = find(key);
    // The next ShowModal destroys the control, so the pointer must not be kept from one showing to
    // the next.
    return option ? option->control : nullptr;
}

void KQSimpleMultiOptionDialog::addLabel(const Option& option, wxSizer& sizer)
{
    // The spacer keeps an unlabelled field apart from the one above it.
    if (option.label.empty())
        sizer.AddSpacer(10);
    else
        sizer.Add(CreateTextSizer(option.label), 0, wxALL, 10);
}

void KQSimpleMultiOptionDialog::buildControl(Option& option, wxSizer& sizer)
{
    const wxSize size(300, -1);
    // Every case has to set the option's control, as it is added to the sizer after the switch. A
    // new kind needs a case here and a matching one in onOK.
    switch (option.kind) {
    case TextOption: {
        addLabel(option, sizer);
        auto* field = new KQSimpleTextCtrl(this, wxID_ANY, option.text, wxDefaultPosition, size, 0,
                                           wxDefaultValidator, "KQSimpleTextCtrl");
        // The window clones the validator, so the option keeps its own for the next showing.
        if (option.validator)
            field->SetValidator(*option.validator);
        option.control = field;
        break;
    }
    case BoolOption: {
        // The check box carries the label itself, so only the gap is added.
        sizer.AddSpacer(10);
        auto* box = new KQCheckBox(this, wxID_ANY, option.label, wxDefaultPosition, size, 0, "KQCheckBox");
        box->setState(option.boolValue);
        option.control = box;
        break;
    }
    case DirectoryOption:
        addLabel(option, sizer);
        option.control = new DirectoryControl(this, wxID_ANY, option.directory, wxDefaultPosition, size, 0,
                                              "Directory control");
        break;
    case FilenameOption: {
        addLabel(option, sizer);
        auto* field = new FilenameControl("Choose a file", wxString());
        field->Create(this, wxID_ANY, wxDefaultPosition, size, 0, "Filename control");
        field->setFilename(option.filename);
        field->addWildcard(option.extension, option.description);
        option.control = field;
        break;
    }
    }
    sizer.Add(option.control, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
}

int KQSimpleMultiOptionDialog::ShowModal()
{
    {
        // The inner block ends the hourglass before the modal loop starts; otherwise it would show
        // for as long as the dialog is open.
        const wxBusyCursor busy(wxHOURGLASS_CURSOR);
        // The form of an earlier showing goes: this one is built from the stored values.
        for (const auto& option : m_options)
            option->control = nullptr;
        // The control pointers are cleared first, so that no setter reaches a destroyed window.
        // Then the old sizer is deleted, while the windows it lays out still exist, and the
        // children go last, including the old buttons.
        SetSizer(nullptr);
        DestroyChildren();
        auto* column = new wxBoxSizer(wxVERTICAL);
        for (const auto& option : m_options)
            buildControl(*option, *column);
        column->Add(createStandardButtons(BUTTONS_OK_CANCEL, 60), 1, wxALL | wxALIGN_RIGHT, 10);
        SetAutoLayout(true);
        SetSizer(column);
        // Makes the size the contents need the smallest the window can take.
        column->SetSizeHints(this);
        column->Fit(this);
        Centre(wxBOTH);
        // front must not be called on an empty vector, and a form without options is allowed.
        if (!m_options.empty()) {
            wxWindow* first = m_options.front()->control;
            first->SetFocus();
            // With the text selected, typing replaces the proposed value at once.
            if (auto* field = dynamic_cast<KQSimpleTextCtrl*>(first))
                field->selectAll();
        }
    }
    return KQDialog::ShowModal();
}

void KQSimpleMultiOptionDialog::onOK(wxCommandEvent&)
{
    // Validation covers the whole form before anything is stored, so one bad field leaves all the
    // values as they were.
    if (!Validate())
        return; // the failing validator has said why; the dialog stays open
    // The static casts rely on buildControl having made the class that fits each kind. Options
    // must therefore be added before ShowModal, not while the form is open: one added later has a
    // null control here.
    for (const auto& option : m_options) {
        switch (option->kind) {
        case TextOption: option->text = static_cast<KQSimpleTextCtrl*>(option->control)->getText(); break;
        case BoolOption: option->boolValue = static_cast<KQCheckBox*>(option->control)->isChecked(); break;
        case DirectoryOption:
            option->directory = static_cast<DirectoryControl*>(option->control)->getDirectory();
            break;
        case FilenameOption:
            option->filename = static_cast<FilenameControl*>(option->control)->getFilename();
            break;
        }
    }
    endDialog(wxID_OK);
}

} // namespace wxUtils
