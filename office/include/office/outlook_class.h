/*
 * Declares an Outlook automation class that extends MSOfficeClass: it overrides four of the base
 * operations (GetAlignment, Init, SetAlignment and Start) and adds item, folder and field
 * operations, each reporting through Outcome or Status instead of throwing. Beside it sit
 * Prompter, the interface through which the two-argument Send asks and informs the operator, and
 * fieldFilter, which builds a one-field filter text of the kind the Find operations take. The
 * public string fields are the shared state. The folder operations work from the references Init
 * stores in them, and the current item in OBJECT ties whichever lookup ran last to every later
 * field accessor.
 */
#pragma once
// MSOutlookClass: Outlook through its object model: it creates, finds, reads, changes, saves,
// sends, prints and deletes items (mail, appointments, contacts, journal entries, notes, tasks,
// posts) and counts the items of the default folders. No program of the system creates one, and
// there is no Outlook server on this platform: against the automation host every operation
// reports that the control holds no server.
//
// Init reads the namespace and the item collections of the default folders once. The current
// item is the object reference in OBJECT: CreateItem, Search and the Get, Find and FindNext
// operations of a folder replace it, and every item operation and field accessor works on it.
// Values that go into filters are put between single quotes with their own single quotes
// doubled; every text that lands between double quotes is quoted whole.

#include "office/office_class.h"

namespace office {

// The questions Send asks the operator, in the message boxes of the program's desktop
// (desktop::OfficePrompter).
class Prompter {
  public:
    // Virtual, so a concrete prompter deleted through a Prompter pointer is destroyed as its own
    // type.
    virtual ~Prompter() = default;
    // Exclamation icon, Yes and No; true for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view caption) = 0;
    // Information icon, OK.
    virtual void inform(std::string_view text, std::string_view caption) = 0;
};

// A filter that compares one field with a value: [Field] = 'value', quotes in the value doubled.
std::string fieldFilter(std::string_view field, std::string_view value);

// Return types are split by kind. Folder counts come back as Long, item lookups (Find, FindNext
// and Get) as Byte codes, and field reads as text or Long. Writes and item actions come back as
// Status. A few setters take numbers rather than text: SetGender, the note geometry setters,
// SetPostItColor and most task setters. So a caller passes the numeric value itself, not its text.
class MSOutlookClass : public MSOfficeClass {
  public:
    // Object references of the namespace and of the default folders' items, read by Init.
    std::string CALENDAR;          // folder 9
    // The reference fields start empty and only hold something once Init has run. Until then, a
    // folder lookup or count has no folder reference to work from.
    std::string CONTACTS;          // 10
    std::string INBOX;             // 6
    std::string JOURNAL;           // 11
    std::string NAMESPACE;         // the MAPI namespace
    std::string NOTES;             // 12
    std::string OUTBOX;            // 4
    // It stays 0 unless a caller changes it. Close sends whatever value it holds at the time of
    // the call, so set it before closing.
    Byte SAVEMODE = 0;             // what Close passes
    std::string SENTMAIL;          // 5
    std::string TASKS;             // 13
    // It is null by default. Since the object does not own it, whatever it points to has to
    // outlive every Send call that reaches it.
    Prompter* prompter = nullptr;  // for Send with a question; not owned

    /* 4 */ Outcome<Byte> GetAlignment() override;
    /* 15 */ Status Init(platform::automation::Host* window, Long control, Byte autoStart,
                         Byte activate, Byte visible) override;
    /* 23 */ Status SetAlignment(Byte alignment) override;
    /* 36 */ Status Start() override;

    /* 38 */ virtual Status AddAttach(std::string_view file);
    /* 39 */ virtual Status Close();
    /* 40 */ virtual Status CreateItem(std::string_view kind);
    /* 41 */ virtual Status Delete(std::string_view id);
    /* 42 */ virtual Status DisplayMessage();
    /* 43 */ virtual Status MarkComplete(std::string_view id);
    /* 44 */ virtual Status PrintItem(std::string_view id);
    /* 45 */ virtual Outcome<std::string> Save();
    /* 46 */ virtual Status SaveAs(std::string_view file, Byte kind);
    /* 47 */ virtual Status Search(std::string_view id);
    /* 48 */ virtual Status Send();
    /* 49 */ virtual Outcome<Byte> Send(std::string_view question, std::string_view cancelled);
    /* 50 */ virtual Outcome<Byte> FindAppointment(std::string_view filter);
    /* 51 */ virtual Outcome<Byte> FindAppointmentBySubject(std::string_view value);
    /* 52 */ virtual Outcome<Byte> FindNextAppointment();
    /* 53 */ virtual Outcome<Byte> GetAppointment(Long n);
    /* 54 */ virtual Outcome<Long> GetCalendarCount();
    /* 55 */ virtual Outcome<Byte> FindContact(std::string_view filter);
    /* 56 */ virtual Outcome<Byte> FindContactByCompany(std::string_view value);
    /* 57 */ virtual Outcome<Byte> FindContactByCustomerID(std::string_view value);
    /* 58 */ virtual Outcome<Byte> FindContactByEmail(std::string_view value);
    /* 59 */ virtual Outcome<Byte> FindContactByFullName(std::string_view value);
    /* 60 */ virtual Outcome<Byte> FindNextContact();
    /* 61 */ virtual Outcome<Byte> GetContact(Long n);
    /* 62 */ virtual Outcome<Long> GetContactsCount();
    /* 63 */ virtual Outcome<std::string> GetAccount();
    /* 64 */ virtual Outcome<std::string> GetAnniversary();
    /* 65 */ virtual Outcome<std::string> GetAssistantName();
    /* 66 */ virtual Outcome<std::string> GetAssistantPhone();
    /* 67 */ virtual Outcome<std::string> GetBeeper();
    /* 68 */ virtual Outcome<std::string> GetBirthday();
    /* 69 */ virtual Outcome<std::string> GetBusinessAddress();
    /* 70 */ virtual Outcome<std::string> GetBusinessCity();
    /* 71 */ virtual Outcome<std::string> GetBusinessCountry();
    /* 72 */ virtual Outcome<std::string> GetBusinessFax();
    /* 73 */ virtual Outcome<std::string> GetBusinessHomePage();
    /* 74 */ virtual Outcome<std::string> GetBusinessPCode();
    /* 75 */ virtual Outcome<std::string> GetBusinessPhone();
    /* 76 */ virtual Outcome<std::string> GetBusinessPhone2();
    /* 77 */ virtual Outcome<std::string> GetBusinessState();
    /* 78 */ virtual Outcome<std::string> GetBusinessStreet();
    /* 79 */ virtual Outcome<std::string> GetCompanyAndFullName();
    /* 80 */ virtual Outcome<std::string> GetCompanyName();
    /* 81 */ virtual Outcome<std::string> GetCustomerID();
    /* 82 */ virtual Outcome<std::string> GetDepartment();
    /* 83 */ virtual Outcome<std::string> GetEmail1();
    /* 84 */ virtual Outcome<std::string> GetEmail1ID();
    /* 85 */ virtual Outcome<std::string> GetEmail2();
    /* 86 */ virtual Outcome<std::string> GetEmail2ID();
    /* 87 */ virtual Outcome<std::string> GetEmail3();
    /* 88 */ virtual Outcome<std::string> GetEmail3ID();
    /* 89 */ virtual Outcome<std::string> GetEmailName1();
    /* 90 */ virtual Outcome<std::string> GetEmailName2();
    /* 91 */ virtual Outcome<std::string> GetEmailName3();
    /* 92 */ virtual Outcome<std::string> GetFTPSite();
    /* 93 */ virtual Outcome<std::string> GetFirstName();
    /* 94 */ virtual Outcome<std::string> GetFullName();
    /* 95 */ virtual Outcome<std::string> GetGender();
    /* 96 */ virtual Outcome<std::string> GetHomeAddress();
    /* 97 */ virtual Outcome<std::string> GetHomeCity();
    /* 98 */ virtual Outcome<std::string> GetHomeCountry();
    /* 99 */ virtual Outcome<std::string> GetHomeFax();
    /* 100 */ virtual Outcome<std::string> GetHomePCode();
    /* 101 */ virtual Outcome<std::string> GetHomePhone();
    /* 102 */ virtual Outcome<std::string> GetHomePhone2();
    /* 103 */ virtual Outcome<std::string> GetHomeState();
    /* 104 */ virtual Outcome<std::string> GetHomeStreet();
    /* 105 */ virtual Outcome<std::string> GetMobilePhone();
    /* 106 */ virtual Status SetAccount(std::string_view value);
    /* 107 */ virtual Status SetAnniversary(std::string_view value);
    /* 108 */ virtual Status SetAssistantName(std::string_view value);
    /* 109 */ virtual Status SetAssistantPhone(std::string_view value);
    /* 110 */ virtual Status SetBeeper(std::string_view value);
    /* 111 */ virtual Status SetBirthday(std::string_view value);
    /* 112 */ virtual Status SetBusinessAddress(std::string_view value);
    /* 113 */ virtual Status SetBusinessCity(std::string_view value);
    /* 114 */ virtual Status SetBusinessCountry(std::string_view value);
    /* 115 */ virtual Status SetBusinessFax(std::string_view value);
    /* 116 */ virtual Status SetBusinessHomePage(std::string_view value);
    /* 117 */ virtual Status SetBusinessPCode(std::string_view value);
    /* 118 */ virtual Status SetBusinessPhone(std::string_view value);
    /* 119 */ virtual Status SetBusinessPhone2(std::string_view value);
    /* 120 */ virtual Status SetBusinessState(std::string_view value);
    /* 121 */ virtual Status SetBusinessStreet(std::string_view value);
    /* 122 */ virtual Status SetCompanyName(std::string_view value);
    /* 123 */ virtual Status SetCustomerID(std::string_view value);
    /* 124 */ virtual Status SetDepartment(std::string_view value);
    /* 125 */ virtual Status SetEmail1(std::string_view value);
    /* 126 */ virtual Status SetEmail2(std::string_view value);
    /* 127 */ virtual Status SetEmail3(std::string_view value);
    /* 128 */ virtual Status SetEmailName1(std::string_view value);
    /* 129 */ virtual Status SetEmailName2(std::string_view value);
    /* 130 */ virtual Status SetEmailName3(std::string_view value);
    /* 131 */ virtual Status SetFTPSite(std::string_view value);
    /* 132 */ virtual Status SetFirstName(std::string_view value);
    /* 133 */ virtual Status SetFullName(std::string_view value);
    /* 134 */ virtual Status SetGender(Long value);
    /* 135 */ virtual Status SetHomeAddress(std::string_view value);
    /* 136 */ virtual Status SetHomeCity(std::string_view value);
    /* 137 */ virtual Status SetHomeCountry(std::string_view value);
    /* 138 */ virtual Status SetHomeFax(std::string_view value);
    /* 139 */ virtual Status SetHomePCode(std::string_view value);
    /* 140 */ virtual Status SetHomePhone(std::string_view value);
    /* 141 */ virtual Status SetHomePhone2(std::string_view value);
    /* 142 */ virtual Status SetHomeState(std::string_view value);
    /* 143 */ virtual Status SetHomeStreet(std::string_view value);
    /* 144 */ virtual Status SetMobilePhone(std::string_view value);
    /* 145 */ virtual Outcome<Byte> FindJournal(std::string_view filter);
    /* 146 */ virtual Outcome<Byte> FindJournalBySubject(std::string_view value);
    /* 147 */ virtual Outcome<Byte> FindNextJournal();
    /* 148 */ virtual Outcome<Byte> GetJournal(Long n);
    /* 149 */ virtual Outcome<Long> GetJournalCount();
    /* 150 */ virtual Outcome<Long> GetInboxCount();
    /* 151 */ virtual Outcome<Long> GetOutboxCount();
    /* 152 */ virtual Outcome<Long> GetSentMailCount();
    /* 153 */ virtual Outcome<std::string> GetBCC();
    /* 154 */ virtual Outcome<std::string> GetCC();
    /* 155 */ virtual Outcome<std::string> GetFrom();
    /* 156 */ virtual Outcome<std::string> GetTo();
    /* 157 */ virtual Status SetBCC(std::string_view value);
    /* 158 */ virtual Status SetCC(std::string_view value);
    /* 159 */ virtual Status SetFrom(std::string_view value);
    /* 160 */ virtual Status SetTo(std::string_view value);
    /* 161 */ virtual Outcome<Byte> FindNote(std::string_view filter);
    /* 162 */ virtual Outcome<Byte> FindNoteBySubject(std::string_view value);
    /* 163 */ virtual Outcome<Byte> FindNextNote();
    /* 164 */ virtual Outcome<Byte> GetNote(Long n);
    /* 165 */ virtual Outcome<Long> GetNotesCount();
    /* 166 */ virtual Outcome<Long> GetHeight();
    /* 167 */ virtual Outcome<Long> GetLeft();
    /* 168 */ virtual Outcome<Long> GetPostItColor();
    /* 169 */ virtual Outcome<Long> GetTop();
    /* 170 */ virtual Outcome<Long> GetWidth();
    /* 171 */ virtual Status SetLeft(Long value);
    /* 172 */ virtual Status SetHeight(Long value);
    /* 173 */ virtual Status SetPosition(Long left, Long top);
    /* 174 */ virtual Status SetPostItColor(Byte value);
    /* 175 */ virtual Status SetTop(Long value);
    /* 176 */ virtual Status SetWidth(Long value);
    /* 177 */ virtual Outcome<Byte> FindTask(std::string_view filter);
    /* 178 */ virtual Outcome<Byte> FindTaskByDueDate(std::string_view value);
    /* 179 */ virtual Outcome<Byte> FindTaskByStartDate(std::string_view value);
    /* 180 */ virtual Outcome<Byte> FindTaskByStatus(std::string_view value);
    /* 181 */ virtual Outcome<Byte> FindTaskBySubject(std::string_view value);
    /* 182 */ virtual Outcome<Byte> FindNextTask();
    /* 183 */ virtual Outcome<Byte> GetTask(Long n);
    /* 184 */ virtual Outcome<Long> GetTasksCount();
    /* 185 */ virtual Outcome<Long> GetActualWork();
    /* 186 */ virtual Outcome<std::string> GetDateCompleted();
    /* 187 */ virtual Outcome<std::string> GetDueDate();
    /* 188 */ virtual Outcome<Long> GetOrdinal();
    /* 189 */ virtual Outcome<Long> GetPercentComplete();
    /* 190 */ virtual Outcome<std::string> GetStartDate();
    /* 191 */ virtual Outcome<Long> GetStatus();
    /* 192 */ virtual Outcome<Long> GetTotalWork();
    /* 193 */ virtual Status SetActualWork(Long value);
    /* 194 */ virtual Status SetDateCompleted(std::string_view value);
    /* 195 */ virtual Status SetDueDate(std::string_view value);
    /* 196 */ virtual Status SetOrdinal(Short value);
    /* 197 */ virtual Status SetPercentComplete(Short value);
    /* 198 */ virtual Status SetStartDate(std::string_view value);
    /* 199 */ virtual Status SetStatus(Byte value);
    /* 200 */ virtual Status SetTotalWork(Long value);
    /* 201 */ virtual Outcome<std::string> GetBilling();
    /* 202 */ virtual Outcome<std::string> GetBody();
    /* 203 */ virtual Outcome<std::string> GetCompanies();
    /* 204 */ virtual Outcome<std::string> GetCustomField(std::string_view name);
    /* 205 */ virtual Outcome<std::string> GetEnd();
    /* 206 */ virtual Outcome<std::string> GetEntryID();
    /* 207 */ virtual Outcome<Long> GetImportance();
    /* 208 */ virtual Outcome<std::string> GetMileage();
    /* 209 */ virtual Outcome<std::string> GetReminder();
    /* 210 */ virtual Outcome<std::string> GetReminderSound();
    /* 211 */ virtual Outcome<Long> GetSensitivity();
    /* 212 */ virtual Outcome<std::string> GetStart();
    /* 213 */ virtual Outcome<std::string> GetSubject();
    /* 214 */ virtual Status SetBilling(std::string_view value);
    /* 215 */ virtual Status SetBody(std::string_view value);
    /* 216 */ virtual Status SetCompanies(std::string_view value);
    /* 217 */ virtual Status SetCustomField(std::string_view name, std::string_view value);
    /* 218 */ virtual Status SetEnd(std::string_view date, std::string_view time);
    /* 219 */ virtual Status SetHTMLBody(std::string_view value);
    /* 220 */ virtual Status SetImportance(Byte value);
    /* 221 */ virtual Status SetMileage(std::string_view value);
    /* 222 */ virtual Status SetReminder(std::string_view date, std::string_view time);
    /* 223 */ virtual Status SetReminderSound(std::string_view file);
    /* 224 */ virtual Status SetSensitivity(Byte value);
    /* 225 */ virtual Status SetStart(std::string_view date, std::string_view time);
    /* 226 */ virtual Status SetSubject(std::string_view value);

  private:
    // item and needItem are const, so neither can change this class's fields (OBJECT, the folder
    // references or SAVEMODE). The helpers declared after them are non-const.
    std::string item(std::string_view member) const;
    Status needItem(std::string_view member) const;
    Outcome<std::string> readItem(std::string_view member);
    Outcome<Long> readItemNumber(std::string_view member);
    Status setItem(std::string_view member, std::string_view value);
    Status sendItem(std::string_view member);
    Status onItem(std::string_view id, std::string_view member);
    // Takes one of the folder reference fields by const reference, together with a C-string field
    // name. It hands back a Long, the same type every Get...Count operation returns.
    Outcome<Long> folderCount(const std::string& folder, const char* field);
    // Reads the folder's path into OBJECT: 0 when an item came back, 5 when none did.
    Outcome<Byte> takeItem(const std::string& folder, const char* field, const std::string& path);
};

}  // namespace office
