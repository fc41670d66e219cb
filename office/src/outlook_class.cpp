/*
 * Drives a mail and calendar automation server through the base primitives and keeps references to
 * server objects as short strings. Init fetches the namespace into NAMESPACE and the Items
 * collections of eight default folders into the folder fields, and later paths are built from
 * these. One current item is kept in OBJECT. CreateItem, Search and the folder lookups through
 * takeItem replace it, while every item read, write and command goes through item and needItem and
 * fails with NoObject while OBJECT is empty. So Init must succeed before folder or search calls,
 * and an item must be chosen before its fields are used.
 */
#include "office/outlook_class.h"

#include "platform/text.h"

namespace office {

namespace text = platform::text;
using platform::automation::ControlProperty;

namespace {

// Builds the NoObject error used whenever a stored reference is empty; its path field carries the
// label of the missing thing.
Error noObject(std::string_view what) {
    return Error{ErrorCode::NoObject, std::string(what),
                 "there is no " + std::string(what) + " to work on"};
}

}  // namespace

// Builds a Find filter of the form [field] = 'value', doubling each single quote in the value so
// it cannot end the literal: field Subject with it's gives [Subject] = 'it''s'. Callers then quote
// the whole filter again when they put it into the path.
std::string fieldFilter(std::string_view field, std::string_view value) {
    std::string out = "[" + std::string(field) + "] = '";
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

Outcome<Byte> MSOutlookClass::GetAlignment() {
    // Reads the selection's horizontal alignment as a number and narrows it to a byte, passing on
    // the error if the read failed.
    const Outcome<Long> n = readNumber("Selection.HorizontalAlignment");
    if (!n.ok()) return {Byte(n.value()), n.error()};
    return Byte(n.value());
}

Status MSOutlookClass::SetAlignment(Byte alignment) {
    return SetProperty("Selection.HorizontalAlignment", std::to_string(alignment));
}

Status MSOutlookClass::Start() {
    // The control is asked to create the server object before the base start runs. If creation
    // fails, the base start is skipped.
    if (Status s = setControl(ControlProperty::Create, "Outlook.Application"); !s.ok()) return s;
    return MSOfficeClass::Start();
}

Status MSOutlookClass::Init(platform::automation::Host* window, Long control, Byte autoStart,
                            Byte activate, Byte visible) {
    // Base setup comes first, because the namespace read below needs a bound window.
    if (Status s = MSOfficeClass::Init(window, control, autoStart, activate, visible); !s.ok())
        return s;
    const Outcome<std::string> ns = GetProperty("GetNameSpace(\"MAPI\")");
    if (!ns.ok()) return ns.error();
    NAMESPACE = objectReference(ns.value());
    // An empty namespace reference stops Init with NoObject, because every folder path below is
    // built from it.
    if (NAMESPACE.empty()) return noObject("MAPI namespace");
    // Each folder field is paired with the number passed to GetDefaultFolder, and the table order
    // is the order of the reads.
    const std::pair<std::string*, int> folders[] = {
        {&CALENDAR, 9}, {&CONTACTS, 10}, {&INBOX, 6},    {&JOURNAL, 11},
        {&NOTES, 12},   {&OUTBOX, 4},    {&SENTMAIL, 5}, {&TASKS, 13},
    };
    // Each field receives the reference to that folder's Items collection. The first failed read
    // returns at once and leaves the later fields as they were. An empty reference is stored
    // without error and shows up later as NoObject from folderCount or takeItem.
    for (const auto& [field, number] : folders) {
        const Outcome<std::string> items =
            GetProperty(NAMESPACE + ".GetDefaultFolder(" + std::to_string(number) + ").Items");
        if (!items.ok()) return items.error();
        *field = objectReference(items.value());
    }
    return {};
}

// Joins the clipped current-item reference and the member with a dot, giving an empty path when
// there is no current item. The base primitives still put any With prefix in front.
std::string MSOutlookClass::item(std::string_view member) const {
    return text::clip(OBJECT).empty() ? std::string()
                                      : std::string(text::clip(OBJECT)) + "." + std::string(member);
}

Status MSOutlookClass::needItem(std::string_view member) const {
    // Guards every item access; the error names the member that was asked for, as in "current item
    // (Subject)".
    if (text::clip(OBJECT).empty()) return noObject("current item (" + std::string(member) + ")");
    return {};
}

Outcome<std::string> MSOutlookClass::readItem(std::string_view member) {
    // With no current item the value is the padded empty string, the same shape GetProperty
    // returns.
    if (Status s = needItem(member); !s.ok()) return {fit255(""), s.error()};
    return GetProperty(item(member));
}

Outcome<Long> MSOutlookClass::readItemNumber(std::string_view member) {
    // The reply is parsed by asNumber, so a field that is not numeric reads as 0.
    if (Status s = needItem(member); !s.ok()) return {Long(0), s.error()};
    return readNumber(item(member));
}

Status MSOutlookClass::setItem(std::string_view member, std::string_view value) {
    if (Status s = needItem(member); !s.ok()) return s;
    return SetProperty(item(member), value);
}

Status MSOutlookClass::sendItem(std::string_view member) {
    if (Status s = needItem(member); !s.ok()) return s;
    return SendCommand(item(member));
}

Outcome<Long> MSOutlookClass::folderCount(const std::string& folder, const char* field) {
    // A folder that Init could not resolve counts as 0, with a NoObject error naming the folder's
    // field.
    if (text::clip(folder).empty()) return {Long(0), noObject(field)};
    return readNumber(folder + ".Count");
}

Outcome<Byte> MSOutlookClass::takeItem(const std::string& folder, const char* field,
                                       const std::string& path) {
    // Returns 0 when a new current item was taken and 5 otherwise. Any successful read replaces
    // OBJECT, so a lookup whose reference clips to nothing clears the current item and returns 5
    // without an error. A missing folder or a failed read leaves OBJECT unchanged.
    if (text::clip(folder).empty()) return {Byte(5), noObject(field)};
    const Outcome<std::string> answer = GetProperty(folder + path);
    if (!answer.ok()) return {Byte(5), answer.error()};
    OBJECT = objectReference(answer.value());
    return Byte(OBJECT.empty() ? 5 : 0);
}

// --- general item operations

Status MSOutlookClass::AddAttach(std::string_view file) {
    // The current item's attachments collection is fetched as a reference first, and the quoted
    // file name then goes into an Add call on that reference.
    const Outcome<std::string> attachments = readItem("Attachments");
    if (!attachments.ok()) return attachments.error();
    const std::string ref = objectReference(attachments.value());
    if (ref.empty()) return noObject("attachments collection");
    return SendCommand(ref + ".Add(" + quoted(file) + ")");
}

Status MSOutlookClass::Close() {
    // The close argument is taken from SAVEMODE, so the save behaviour follows whatever that
    // member holds at the time of the call.
    return sendItem("Close(" + std::to_string(SAVEMODE) + ")");
}

Status MSOutlookClass::CreateItem(std::string_view kind) {
    // Names are compared with the clipped kind without regard to case, so " mail " and MAIL both
    // create item 0.
    static const std::pair<const char*, int> kinds[] = {
        {"APPOINTMENT", 1}, {"CONTACT", 2}, {"JOURNAL", 4}, {"MAIL", 0},
        {"NOTE", 5},        {"POST", 6},    {"TASK", 3},
    };
    for (const auto& [name, number] : kinds) {
        if (!text::equalsNoCase(text::clip(kind), name)) continue;
        const Outcome<std::string> created =
            GetProperty("CreateItem(" + std::to_string(number) + ")");
        if (!created.ok()) return created.error();
        // The new item becomes current and replaces any earlier one, even when its reference comes
        // back empty.
        OBJECT = objectReference(created.value());
        return {};
    }
    // An unknown kind leaves the current item untouched.
    return Error{ErrorCode::BadArgument, std::string(kind),
                 "\"" + std::string(kind) + "\" is no kind of item"};
}

Status MSOutlookClass::onItem(std::string_view id, std::string_view member) {
    // A nonblank id first makes the item with that id current, and a failed search stops the
    // command. A blank id acts on the current item as it stands.
    if (!text::isBlank(id))
        if (Status s = Search(id); !s.ok()) return s;
    return sendItem(member);
}

Status MSOutlookClass::Delete(std::string_view id) {
    return onItem(id, "Delete");
}

Status MSOutlookClass::DisplayMessage() {
    return sendItem("Display");
}

Status MSOutlookClass::MarkComplete(std::string_view id) {
    return onItem(id, "MarkComplete");
}

Status MSOutlookClass::PrintItem(std::string_view id) {
    return onItem(id, "PrintOut");
}

Outcome<std::string> MSOutlookClass::Save() {
    // The entry id is read after saving, so the caller can reach the same item later through
    // Search. A failed save returns the padded empty value.
    if (Status s = sendItem("Save"); !s.ok()) return {fit255(""), s.error()};
    return readItem("EntryID");
}

Status MSOutlookClass::SaveAs(std::string_view file, Byte kind) {
    return sendItem("SaveAs(" + quoted(file) + "," + std::to_string(kind) + ")");
}

Status MSOutlookClass::Search(std::string_view id) {
    // Needs the namespace from Init. The id is clipped before it is quoted, and the found item
    // replaces OBJECT even when its reference comes back empty.
    if (text::clip(NAMESPACE).empty()) return noObject("MAPI namespace");
    const Outcome<std::string> found =
        GetProperty(NAMESPACE + ".GetItemFromID(" + quoted(text::clip(id)) + ")");
    if (!found.ok()) return found.error();
    OBJECT = objectReference(found.value());
    return {};
}

Status MSOutlookClass::Send() {
    return sendItem("Send");
}

Outcome<Byte> MSOutlookClass::Send(std::string_view question, std::string_view cancelled) {
    // Without a prompter nothing is asked and nothing is sent.
    if (!prompter) return {Byte(0), Error{ErrorCode::NotBound, "Send", "there is no one to ask"}};
    // A "no" answer shows the cancelled text and returns 0 with no error, so callers must check
    // the value as well as the status.
    if (!prompter->askYesNo(question, "Confirmation")) {
        prompter->inform(cancelled, "Message Cancelled");
        return Byte(0);
    }
    // After a "yes" answer the current item is sent; 1 means the send succeeded.
    if (Status s = Send(); !s.ok()) return {Byte(0), s.error()};
    return Byte(1);
}

Status MSOutlookClass::SetPosition(Long left, Long top) {
    // Left is set before top. If left fails, top is not touched.
    if (Status s = SetLeft(left); !s.ok()) return s;
    return SetTop(top);
}

// --- fields common to all items that take more than one step

Outcome<std::string> MSOutlookClass::GetCustomField(std::string_view name) {
    // The property name is quoted inside UserProperties, so any text in the name is passed as a
    // string argument.
    return readItem("UserProperties(" + quoted(name) + ").Value");
}

Outcome<std::string> MSOutlookClass::GetReminder() {
    Outcome<std::string> first = readItem("ReminderTime");
    // A failed first read returns at once with its own value.
    if (!first.ok()) return first;
    const Outcome<std::string> second = readItem("ReminderTime");
    // The two readings without the blanks that pad them, so that both fit.
    const std::string both = fit255(std::string(text::clip(first.value())) + "," +
                                    std::string(text::clip(second.value())));
    // The joined text is returned in both cases, together with the second read's error when that
    // read failed.
    if (!second.ok()) return {both, second.error()};
    return both;
}

Status MSOutlookClass::SetCustomField(std::string_view name, std::string_view value) {
    return setItem("UserProperties(" + quoted(name) + ").Value", value);
}

Status MSOutlookClass::SetEnd(std::string_view date, std::string_view time) {
    // Date and time are joined with one space into a single value; SetStart and SetReminder send
    // the same shape.
    return setItem("End", std::string(date) + " " + std::string(time));
}

Status MSOutlookClass::SetReminder(std::string_view date, std::string_view time) {
    // ReminderSet is switched on before the time is written. If that fails, the time is not sent.
    if (Status s = setItem("ReminderSet", "1"); !s.ok()) return s;
    return setItem("ReminderTime", std::string(date) + " " + std::string(time));
}

Status MSOutlookClass::SetReminderSound(std::string_view file) {
    // The override and play-sound flags are set before the file, and the first failure stops the
    // rest.
    if (Status s = setItem("ReminderOverrideDefault", "1"); !s.ok()) return s;
    if (Status s = setItem("ReminderPlaySound", "1"); !s.ok()) return s;
    return setItem("ReminderSoundFile", file);
}

Status MSOutlookClass::SetStart(std::string_view date, std::string_view time) {
    return setItem("Start", std::string(date) + " " + std::string(time));
}

// --- folders and fields

Outcome<Byte> MSOutlookClass::FindAppointment(std::string_view filter) {
    // The caller's filter is quoted as given; FindAppointmentBySubject builds its filter with
    // fieldFilter instead.
    return takeItem(CALENDAR, "CALENDAR", ".Find(" + quoted(filter) + ")");
}

Outcome<Byte> MSOutlookClass::FindAppointmentBySubject(std::string_view value) {
    return takeItem(CALENDAR, "CALENDAR", ".Find(" + quoted(fieldFilter("Subject", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindNextAppointment() {
    // FindNext goes to the same stored calendar collection as Find, so both act on one server
    // object.
    return takeItem(CALENDAR, "CALENDAR", ".FindNext()");
}

Outcome<Byte> MSOutlookClass::GetAppointment(Long n) {
    // n is written into the Item call as decimal text.
    return takeItem(CALENDAR, "CALENDAR", ".Item(" + std::to_string(n) + ")");
}

Outcome<Long> MSOutlookClass::GetCalendarCount() {
    return folderCount(CALENDAR, "CALENDAR");
}

Outcome<Byte> MSOutlookClass::FindContact(std::string_view filter) {
    // The contact lookups differ only in the field named in the filter, and each replaces the
    // current item through takeItem.
    return takeItem(CONTACTS, "CONTACTS", ".Find(" + quoted(filter) + ")");
}

Outcome<Byte> MSOutlookClass::FindContactByCompany(std::string_view value) {
    return takeItem(CONTACTS, "CONTACTS", ".Find(" + quoted(fieldFilter("Company", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindContactByCustomerID(std::string_view value) {
    return takeItem(CONTACTS, "CONTACTS",
                    ".Find(" + quoted(fieldFilter("CustomerId", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindContactByEmail(std::string_view value) {
    return takeItem(CONTACTS, "CONTACTS",
                    ".Find(" + quoted(fieldFilter("Email1Address", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindContactByFullName(std::string_view value) {
    return takeItem(CONTACTS, "CONTACTS", ".Find(" + quoted(fieldFilter("FullName", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindNextContact() {
    return takeItem(CONTACTS, "CONTACTS", ".FindNext()");
}

Outcome<Byte> MSOutlookClass::GetContact(Long n) {
    return takeItem(CONTACTS, "CONTACTS", ".Item(" + std::to_string(n) + ")");
}

Outcome<Long> MSOutlookClass::GetContactsCount() {
    return folderCount(CONTACTS, "CONTACTS");
}

Outcome<std::string> MSOutlookClass::GetAccount() {
    // The field reads from here on take the current item's value padded to 255 characters and fail
    // with NoObject when no item is current.
    return readItem("Account");
}

Outcome<std::string> MSOutlookClass::GetAnniversary() {
    return readItem("Anniversary");
}

Outcome<std::string> MSOutlookClass::GetAssistantName() {
    return readItem("AssistantName");
}

Outcome<std::string> MSOutlookClass::GetAssistantPhone() {
    return readItem("AssistantTelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetBeeper() {
    return readItem("CallbackTelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetBirthday() {
    return readItem("Birthday");
}

Outcome<std::string> MSOutlookClass::GetBusinessAddress() {
    return readItem("BusinessAddress");
}

Outcome<std::string> MSOutlookClass::GetBusinessCity() {
    return readItem("BusinessAddressCity");
}

Outcome<std::string> MSOutlookClass::GetBusinessCountry() {
    return readItem("BusinessAddressCountry");
}

Outcome<std::string> MSOutlookClass::GetBusinessFax() {
    return readItem("BusinessFaxNumber");
}

Outcome<std::string> MSOutlookClass::GetBusinessHomePage() {
    return readItem("BusinessHomePage");
}

Outcome<std::string> MSOutlookClass::GetBusinessPCode() {
    return readItem("BusinessAddressPostalCode");
}

Outcome<std::string> MSOutlookClass::GetBusinessPhone() {
    return readItem("BusinessTelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetBusinessPhone2() {
    return readItem("Business2TelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetBusinessState() {
    return readItem("BusinessAddressState");
}

Outcome<std::string> MSOutlookClass::GetBusinessStreet() {
    return readItem("BusinessAddressStreet");
}

Outcome<std::string> MSOutlookClass::GetCompanyAndFullName() {
    return readItem("CompanyAndFullName");
}

Outcome<std::string> MSOutlookClass::GetCompanyName() {
    return readItem("CompanyName");
}

Outcome<std::string> MSOutlookClass::GetCustomerID() {
    return readItem("CustomerID");
}

Outcome<std::string> MSOutlookClass::GetDepartment() {
    return readItem("Department");
}

Outcome<std::string> MSOutlookClass::GetEmail1() {
    return readItem("EMail1Address");
}

Outcome<std::string> MSOutlookClass::GetEmail1ID() {
    return readItem("Email1EntryID");
}

Outcome<std::string> MSOutlookClass::GetEmail2() {
    return readItem("Email2Address");
}

Outcome<std::string> MSOutlookClass::GetEmail2ID() {
    return readItem("Email2EntryID");
}

Outcome<std::string> MSOutlookClass::GetEmail3() {
    return readItem("Email3Address");
}

Outcome<std::string> MSOutlookClass::GetEmail3ID() {
    return readItem("Email3EntryID");
}

Outcome<std::string> MSOutlookClass::GetEmailName1() {
    return readItem("Email1DisplayName");
}

Outcome<std::string> MSOutlookClass::GetEmailName2() {
    return readItem("Email2DisplayName");
}

Outcome<std::string> MSOutlookClass::GetEmailName3() {
    return readItem("Email3DisplayName");
}

Outcome<std::string> MSOutlookClass::GetFTPSite() {
    return readItem("FTPSite");
}

Outcome<std::string> MSOutlookClass::GetFirstName() {
    return readItem("FirstName");
}

Outcome<std::string> MSOutlookClass::GetFullName() {
    return readItem("Fullname");
}

Outcome<std::string> MSOutlookClass::GetGender() {
    return readItem("Gender");
}

Outcome<std::string> MSOutlookClass::GetHomeAddress() {
    return readItem("HomeAddress");
}

Outcome<std::string> MSOutlookClass::GetHomeCity() {
    return readItem("HomeAddressCity");
}

Outcome<std::string> MSOutlookClass::GetHomeCountry() {
    return readItem("HomeAddressCountry");
}

Outcome<std::string> MSOutlookClass::GetHomeFax() {
    return readItem("HomeFaxNumber");
}

Outcome<std::string> MSOutlookClass::GetHomePCode() {
    return readItem("HomeAddressPostalCode");
}

Outcome<std::string> MSOutlookClass::GetHomePhone() {
    return readItem("HomeTelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetHomePhone2() {
    return readItem("Home2TelephoneNumber");
}

Outcome<std::string> MSOutlookClass::GetHomeState() {
    return readItem("HomeAddressState");
}

Outcome<std::string> MSOutlookClass::GetHomeStreet() {
    return readItem("HomeAddressStreet");
}

Outcome<std::string> MSOutlookClass::GetMobilePhone() {
    return readItem("MobileTelephoneNumber");
}

Status MSOutlookClass::SetAccount(std::string_view value) {
    // The setters pass the caller's text unchanged as the new value of the current item's field.
    return setItem("Account", value);
}

Status MSOutlookClass::SetAnniversary(std::string_view value) {
    return setItem("Anniversary", value);
}

Status MSOutlookClass::SetAssistantName(std::string_view value) {
    return setItem("AssistantName", value);
}

Status MSOutlookClass::SetAssistantPhone(std::string_view value) {
    return setItem("AssistantTelephoneNumber", value);
}

Status MSOutlookClass::SetBeeper(std::string_view value) {
    return setItem("CallbackTelephoneNumber", value);
}

Status MSOutlookClass::SetBirthday(std::string_view value) {
    return setItem("Birthday", value);
}

Status MSOutlookClass::SetBusinessAddress(std::string_view value) {
    return setItem("BusinessAddress", value);
}

Status MSOutlookClass::SetBusinessCity(std::string_view value) {
    return setItem("BusinessAddressCity", value);
}

Status MSOutlookClass::SetBusinessCountry(std::string_view value) {
    return setItem("BusinessAddressCountry", value);
}

Status MSOutlookClass::SetBusinessFax(std::string_view value) {
    return setItem("BusinessFaxNumber", value);
}

Status MSOutlookClass::SetBusinessHomePage(std::string_view value) {
    return setItem("BusinessHomePage", value);
}

Status MSOutlookClass::SetBusinessPCode(std::string_view value) {
    return setItem("BusinessAddressPostalCode", value);
}

Status MSOutlookClass::SetBusinessPhone(std::string_view value) {
    return setItem("BusinessTelephoneNumber", value);
}

Status MSOutlookClass::SetBusinessPhone2(std::string_view value) {
    return setItem("Business2TelephoneNumber", value);
}

Status MSOutlookClass::SetBusinessState(std::string_view value) {
    return setItem("BusinessAddressState", value);
}

Status MSOutlookClass::SetBusinessStreet(std::string_view value) {
    return setItem("BusinessAddressStreet", value);
}

Status MSOutlookClass::SetCompanyName(std::string_view value) {
    return setItem("CompanyName", value);
}

Status MSOutlookClass::SetCustomerID(std::string_view value) {
    return setItem("CustomerID", value);
}

Status MSOutlookClass::SetDepartment(std::string_view value) {
    return setItem("Department", value);
}

Status MSOutlookClass::SetEmail1(std::string_view value) {
    return setItem("EMail1Address", value);
}

Status MSOutlookClass::SetEmail2(std::string_view value) {
    return setItem("Email2Address", value);
}

Status MSOutlookClass::SetEmail3(std::string_view value) {
    return setItem("Email3Address", value);
}

Status MSOutlookClass::SetEmailName1(std::string_view value) {
    return setItem("Email1DisplayName", value);
}

Status MSOutlookClass::SetEmailName2(std::string_view value) {
    return setItem("Email2DisplayName", value);
}

Status MSOutlookClass::SetEmailName3(std::string_view value) {
    return setItem("Email3DisplayName", value);
}

Status MSOutlookClass::SetFTPSite(std::string_view value) {
    return setItem("FTPSite", value);
}

Status MSOutlookClass::SetFirstName(std::string_view value) {
    return setItem("FirstName", value);
}

Status MSOutlookClass::SetFullName(std::string_view value) {
    return setItem("Fullname", value);
}

Status MSOutlookClass::SetGender(Long value) {
    // Gender is taken as a number and sent as its decimal text.
    return setItem("Gender", std::to_string(value));
}

Status MSOutlookClass::SetHomeAddress(std::string_view value) {
    return setItem("HomeAddress", value);
}

Status MSOutlookClass::SetHomeCity(std::string_view value) {
    return setItem("HomeAddressCity", value);
}

Status MSOutlookClass::SetHomeCountry(std::string_view value) {
    return setItem("HomeAddressCountry", value);
}

Status MSOutlookClass::SetHomeFax(std::string_view value) {
    return setItem("HomeFaxNumber", value);
}

Status MSOutlookClass::SetHomePCode(std::string_view value) {
    return setItem("HomeAddressPostalCode", value);
}

Status MSOutlookClass::SetHomePhone(std::string_view value) {
    return setItem("HomeTelephoneNumber", value);
}

Status MSOutlookClass::SetHomePhone2(std::string_view value) {
    return setItem("Home2TelephoneNumber", value);
}

Status MSOutlookClass::SetHomeState(std::string_view value) {
    return setItem("HomeAddressState", value);
}

Status MSOutlookClass::SetHomeStreet(std::string_view value) {
    return setItem("HomeAddressStreet", value);
}

Status MSOutlookClass::SetMobilePhone(std::string_view value) {
    return setItem("MobileTelephoneNumber", value);
}

Outcome<Byte> MSOutlookClass::FindJournal(std::string_view filter) {
    // Journal lookups follow the calendar pattern against the JOURNAL collection.
    return takeItem(JOURNAL, "JOURNAL", ".Find(" + quoted(filter) + ")");
}

Outcome<Byte> MSOutlookClass::FindJournalBySubject(std::string_view value) {
    return takeItem(JOURNAL, "JOURNAL", ".Find(" + quoted(fieldFilter("Subject", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindNextJournal() {
    return takeItem(JOURNAL, "JOURNAL", ".FindNext()");
}

Outcome<Byte> MSOutlookClass::GetJournal(Long n) {
    return takeItem(JOURNAL, "JOURNAL", ".Item(" + std::to_string(n) + ")");
}

Outcome<Long> MSOutlookClass::GetJournalCount() {
    return folderCount(JOURNAL, "JOURNAL");
}

Outcome<Long> MSOutlookClass::GetInboxCount() {
    // Inbox, outbox and sent mail have counts only here; their collections are resolved in Init
    // like the others.
    return folderCount(INBOX, "INBOX");
}

Outcome<Long> MSOutlookClass::GetOutboxCount() {
    return folderCount(OUTBOX, "OUTBOX");
}

Outcome<Long> MSOutlookClass::GetSentMailCount() {
    return folderCount(SENTMAIL, "SENTMAIL");
}

Outcome<std::string> MSOutlookClass::GetBCC() {
    // Recipient fields are read and written as plain text on the current item.
    return readItem("BCC");
}

Outcome<std::string> MSOutlookClass::GetCC() {
    return readItem("CC");
}

Outcome<std::string> MSOutlookClass::GetFrom() {
    return readItem("From");
}

Outcome<std::string> MSOutlookClass::GetTo() {
    return readItem("To");
}

Status MSOutlookClass::SetBCC(std::string_view value) {
    return setItem("BCC", value);
}

Status MSOutlookClass::SetCC(std::string_view value) {
    return setItem("CC", value);
}

Status MSOutlookClass::SetFrom(std::string_view value) {
    return setItem("From", value);
}

Status MSOutlookClass::SetTo(std::string_view value) {
    return setItem("To", value);
}

Outcome<Byte> MSOutlookClass::FindNote(std::string_view filter) {
    // Note lookups follow the same pattern against the NOTES collection.
    return takeItem(NOTES, "NOTES", ".Find(" + quoted(filter) + ")");
}

Outcome<Byte> MSOutlookClass::FindNoteBySubject(std::string_view value) {
    return takeItem(NOTES, "NOTES", ".Find(" + quoted(fieldFilter("Subject", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindNextNote() {
    return takeItem(NOTES, "NOTES", ".FindNext()");
}

Outcome<Byte> MSOutlookClass::GetNote(Long n) {
    return takeItem(NOTES, "NOTES", ".Item(" + std::to_string(n) + ")");
}

Outcome<Long> MSOutlookClass::GetNotesCount() {
    return folderCount(NOTES, "NOTES");
}

Outcome<Long> MSOutlookClass::GetHeight() {
    // Note size, position and colour are read as numbers, so a reply that is not numeric reads as
    // 0.
    return readItemNumber("Height");
}

Outcome<Long> MSOutlookClass::GetLeft() {
    return readItemNumber("Left");
}

Outcome<Long> MSOutlookClass::GetPostItColor() {
    return readItemNumber("Color");
}

Outcome<Long> MSOutlookClass::GetTop() {
    return readItemNumber("Top");
}

Outcome<Long> MSOutlookClass::GetWidth() {
    return readItemNumber("Width");
}

Status MSOutlookClass::SetLeft(Long value) {
    // The numeric setters send the decimal text of the value.
    return setItem("Left", std::to_string(value));
}

Status MSOutlookClass::SetHeight(Long value) {
    return setItem("Height", std::to_string(value));
}

Status MSOutlookClass::SetPostItColor(Byte value) {
    return setItem("Color", std::to_string(value));
}

Status MSOutlookClass::SetTop(Long value) {
    return setItem("Top", std::to_string(value));
}

Status MSOutlookClass::SetWidth(Long value) {
    return setItem("Width", std::to_string(value));
}

Outcome<Byte> MSOutlookClass::FindTask(std::string_view filter) {
    // Task lookups can filter by dates, status or subject; each builds its filter with fieldFilter
    // and quotes it into Find.
    return takeItem(TASKS, "TASKS", ".Find(" + quoted(filter) + ")");
}

Outcome<Byte> MSOutlookClass::FindTaskByDueDate(std::string_view value) {
    return takeItem(TASKS, "TASKS", ".Find(" + quoted(fieldFilter("DueDate", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindTaskByStartDate(std::string_view value) {
    return takeItem(TASKS, "TASKS", ".Find(" + quoted(fieldFilter("StartDate", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindTaskByStatus(std::string_view value) {
    return takeItem(TASKS, "TASKS", ".Find(" + quoted(fieldFilter("Status", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindTaskBySubject(std::string_view value) {
    return takeItem(TASKS, "TASKS", ".Find(" + quoted(fieldFilter("Subject", value)) + ")");
}

Outcome<Byte> MSOutlookClass::FindNextTask() {
    return takeItem(TASKS, "TASKS", ".FindNext()");
}

Outcome<Byte> MSOutlookClass::GetTask(Long n) {
    return takeItem(TASKS, "TASKS", ".Item(" + std::to_string(n) + ")");
}

Outcome<Long> MSOutlookClass::GetTasksCount() {
    return folderCount(TASKS, "TASKS");
}

Outcome<Long> MSOutlookClass::GetActualWork() {
    // Work, ordinal, progress and status are numeric reads, while the dates come back as padded
    // text.
    return readItemNumber("ActualWork");
}

Outcome<std::string> MSOutlookClass::GetDateCompleted() {
    return readItem("DateCompleted");
}

Outcome<std::string> MSOutlookClass::GetDueDate() {
    return readItem("DueDate");
}

Outcome<Long> MSOutlookClass::GetOrdinal() {
    return readItemNumber("Ordinal");
}

Outcome<Long> MSOutlookClass::GetPercentComplete() {
    return readItemNumber("PercentComplete");
}

Outcome<std::string> MSOutlookClass::GetStartDate() {
    return readItem("StartDate");
}

Outcome<Long> MSOutlookClass::GetStatus() {
    return readItemNumber("Status");
}

Outcome<Long> MSOutlookClass::GetTotalWork() {
    return readItemNumber("TotalWork");
}

Status MSOutlookClass::SetActualWork(Long value) {
    return setItem("ActualWork", std::to_string(value));
}

Status MSOutlookClass::SetDateCompleted(std::string_view value) {
    return setItem("DateCompleted", value);
}

Status MSOutlookClass::SetDueDate(std::string_view value) {
    return setItem("DueDate", value);
}

Status MSOutlookClass::SetOrdinal(Short value) {
    return setItem("Ordinal", std::to_string(value));
}

Status MSOutlookClass::SetPercentComplete(Short value) {
    return setItem("PercentComplete", std::to_string(value));
}

Status MSOutlookClass::SetStartDate(std::string_view value) {
    return setItem("StartDate", value);
}

Status MSOutlookClass::SetStatus(Byte value) {
    return setItem("Status", std::to_string(value));
}

Status MSOutlookClass::SetTotalWork(Long value) {
    return setItem("TotalWork", std::to_string(value));
}

Outcome<std::string> MSOutlookClass::GetBilling() {
    // These general fields apply to whatever kind of item is current, and each goes through
    // readItem or setItem.
    return readItem("BillingInformation");
}

Outcome<std::string> MSOutlookClass::GetBody() {
    return readItem("Body");
}

Outcome<std::string> MSOutlookClass::GetCompanies() {
    return readItem("Companies");
}

Outcome<std::string> MSOutlookClass::GetEnd() {
    return readItem("End");
}

Outcome<std::string> MSOutlookClass::GetEntryID() {
    return readItem("EntryId");
}

Outcome<Long> MSOutlookClass::GetImportance() {
    return readItemNumber("Importance");
}

Outcome<std::string> MSOutlookClass::GetMileage() {
    return readItem("Mileage");
}

Outcome<std::string> MSOutlookClass::GetReminderSound() {
    return readItem("ReminderSoundFile");
}

Outcome<Long> MSOutlookClass::GetSensitivity() {
    return readItemNumber("Sensitivity");
}

Outcome<std::string> MSOutlookClass::GetStart() {
    return readItem("Start");
}

Outcome<std::string> MSOutlookClass::GetSubject() {
    return readItem("Subject");
}

Status MSOutlookClass::SetBilling(std::string_view value) {
    return setItem("BillingInformation", value);
}

Status MSOutlookClass::SetBody(std::string_view value) {
    return setItem("Body", value);
}

Status MSOutlookClass::SetCompanies(std::string_view value) {
    return setItem("Companies", value);
}

Status MSOutlookClass::SetHTMLBody(std::string_view value) {
    // HTMLBody is only written here; the matching read, GetBody, reads Body instead.
    return setItem("HTMLBody", value);
}

Status MSOutlookClass::SetImportance(Byte value) {
    return setItem("Importance", std::to_string(value));
}

Status MSOutlookClass::SetMileage(std::string_view value) {
    return setItem("Mileage", value);
}

Status MSOutlookClass::SetSensitivity(Byte value) {
    return setItem("Sensitivity", std::to_string(value));
}

Status MSOutlookClass::SetSubject(std::string_view value) {
    // Like the other setters, this fails with NoObject when no item is current.
    return setItem("Subject", value);
}

}  // namespace office
