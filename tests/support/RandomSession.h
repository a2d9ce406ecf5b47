#pragma once
// A user at the real rack, played by numbers: each step opens a dialog, presses a control,
// types a key, confirms, lets replies arrive or time pass, or changes a device from its own
// front panel. After every step it checks that
//   (a) a device changed only in settings the user chose and confirmed, or that a chosen
//       loop pairing releases;
//   (b) every looped switch port's partner is looped back to it;
//   (c) no setting went out whose status the program never had;
//   (d) after a complete read-back the program shows what the devices hold, and draws each
//       DMX port's universe as the device's code reads;
//   (e) a confirmed choice the program holds no longer (sent) is what the device holds;
//   (f) Apply wrote every ticked row that still differed, or named it as left alone;
//       what it wrote counts as the user's choice for (a) and (e);
//   (g) no settings went by unicast to an address on none of the computer's subnets;
//   (h) nothing of an item open in a dialog reached its device while the dialog was open;
//   (i) every looped switch port the program shows is looped back to it in the picture;
//   (j) the window shows what a whole repaint draws, a few ticks after a step.
// The world has its own faults, drawn from the seed: datagrams lost, doubled, held up and
// overtaken on the way, devices that ignore Sets, panels that change a device at any
// moment, modules pulled and put in, devices and the computer moving address. A setting
// the program cannot know of (changed at a panel, or a Set lost) is left out of (d)
// until a status of it reached the program, and a choice whose Set was lost is the
// user's no longer, though it may still arrive.
// A step carries only numbers, read against the rack as it stands when the step runs, so
// any sub-list of steps replays the same way.

#include "settings/SavedRack.h"
#include "support/ModelLab.h"
#include "support/SettingFields.h"

#include <wx/bitmap.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class rkBaseCanvasPanel;
class rkCanvasControl;
class rkSwitchPort;
class RackScreen;

enum class StepKind
{
    OpenDmxPort,
    OpenSwitchPort,
    OpenNetworkSettings,
    OpenNodeSettings,
    PressInDialog,
    PressAddressingMode,  // Manual or DHCP in the network settings
    PressShownet,         // the protocol in the DMX port settings
    TypeKey,
    PressOk,
    DeliverReplies,
    DeliverRepliesUnderDialog,  // "under a dialog": only while one is open, else only while none is
    PassTime,
    PassTimeUnderDialog,
    ToggleAutoUpdate,
    PressUpdate,
    PressUpdateUnderDialog,
    ReadBackAll,
    ReadBackUnderDialog,
    // A device's own panel changes it while it is away (lost, then back); all but the last
    // on a device other than the modular switch.
    PanelChangesDmxPort,   // to an input or output on another universe
    PanelDisablesDmxPort,  // and gives it another universe
    PanelChangesSwitchPort,
    PanelChangesSpeed,
    PanelChangesAddressing,
    PanelChangesSettings,
    PanelRenamesDevice,
    PanelChangesModularSwitch,  // any of the changes above, on the modular switch
    DeviceAwayAndBack,  // unchanged, and read again
    DeviceAwayAndBackUnderDialog,
    // A saved rack compared and applied back: the "file" is the rack as it stood when
    // saved; rows are ticked and unticked, devices assigned by hand.
    SaveRack,
    OpenCompare,
    TickCompareRow,
    AssignByHand,
    PressApply,
    // The world's doing, between any two steps of the user.
    PanelChangesNow,        // any panel change, the device answering all along
    PanelChangesModule,     // a module pulled, put in or swapped, after a pause
    PanelChangesPortCount,  // the modular switch turns 10 or 18 ports, after a pause
    DeviceOutOfReach,       // moved to an address on none of the computer's subnets
    DeviceBackInReach,
    ComputerMoves,          // within its subnet, or to another for a few steps
    DeviceIgnoresSets,      // toggles: a device applies no Set at all
    LookAtScreen,           // the window against a whole repaint
};

const char* StepKindName(StepKind kind);

struct Step
{
    StepKind kind;
    uint32_t pick;    // which item, control, key or count
    uint32_t detail;  // which segment, value or amount
};

// count steps from the seed.
std::vector<Step> RandomSteps(uint32_t seed, size_t count);

struct SessionOutcome
{
    bool failed = false;
    size_t failingStep = 0;
    std::string invariant;  // "a", "b", "c" or "d" and the field, for telling faults apart
    std::string failure;
    std::vector<std::string> done;  // what each step did, in order
    std::vector<bool> idle;         // per step: it did nothing (a gate or nothing to act on)
    std::vector<size_t> comparisons;  // per device: how often (d) compared it with the program
};

class RandomSession
{
public:
    // The seed also draws how faulty the network is.
    RandomSession(const std::vector<std::string>& rackLines, uint32_t seed);
    ~RandomSession();

    // Discovery and the first read-back, before any step.
    bool Start();
    SessionOutcome Run(const std::vector<Step>& steps);
    // Prints each step as it is done, and the requests the devices take meanwhile.
    void Trace() { m_lab.trace = m_trace = true; }

private:
    struct LoopChoice
    {
        int port;     // 1-based
        int role;
        int partner;  // 1-based, 0 none
    };

    std::string Execute(const Step& step);
    std::string Perform(const Step& step);
    std::string OpenItem(const std::vector<rkCanvasControl*>& items, uint32_t pick);
    std::string PressInDialog(const Step& step);
    std::string PressAddressingMode(uint32_t detail);
    std::string PressShownet();
    // A press on the control, on one of its segments if it has them.
    std::string PressControl(rkCanvasControl* control, uint32_t detail);
    std::string TypeKey(uint32_t pick);
    std::string PressOk();
    std::string Deliver(const Step& step);
    std::string PassTime(uint32_t pick);
    std::string PressControlPanel(bool update);
    std::string ReadBackAll();
    // Every device in reach and heard is read back.
    bool ReadBackDone();
    std::string ChangeFromPanel(const Step& step);
    // The device is silent until the program finds it lost, takes the changed state if
    // one is given, and answers again.
    std::string AwayAndBack(size_t device, const devsim::DeviceState* changed);
    std::string ChangeNow(const Step& step);
    std::string MoveOutOfReach(const Step& step);
    std::string MoveBackInReach(const Step& step);
    std::string MoveComputer(const Step& step);
    std::string ToggleIgnoredSets(const Step& step);
    std::string LookAtScreen();
    // The device takes a state its panel made; the fields that changed are the world's,
    // unknown to the program until it reads them.
    std::string TakeWorldState(size_t device, const devsim::DeviceState& state);
    void MarkStale(size_t device, const std::string& field);
    bool Stale(size_t device, const std::string& field);
    // Lost or ignored Sets give up the user's choices they carried.
    void NoteUnappliedSets();
    bool IsSwitch(size_t device) const;

    // The controls of one kind that a click on the rack may reach, in rack order.
    std::vector<rkCanvasControl*> Items(StepKind kind);
    // Painting lays out what is drawn and enables what is reachable, as the screen would;
    // a dialog alone is enough while one is open.
    void PaintRack();
    void PaintDialog();
    void Paint(const wxRect& area, rkBaseCanvasPanel* panel = nullptr);
    void ScrollIntoView(const rkCanvasControl* control);
    void PressAt(rkBaseCanvasPanel* panel, wxPoint client);
    void Press(rkBaseCanvasPanel* panel, const rkCanvasControl* control);
    bool Back(size_t device);
    bool BackAndReadAgain(size_t device);
    // The node and its modules.
    std::vector<rkBaseNode*> PartsOf(const rkBaseNode* node);
    // The program holds an unsent change of the user's for the device (drawn red).
    bool HoldsChanges(size_t device);
    bool ItemExists(const rkCanvasControl* item);
    bool DialogOpen() const;
    void Settle(int maxTicks);

    // The user's side of a step: what the open dialog's item took from it, and the
    // choices an OK confirmed.
    void NoteDialogBefore();
    void NoteDialogAfter(bool userStep);
    void NoteNetworkShownAsKnown();
    // An OK of a switch port: the pairing it chose, which overrules earlier choices of
    // the partner.
    void NoteLoopChoice(const rkSwitchPort& port);
    // Compare and Apply, as the user works the compare window.
    // Now and then with one device saved as the unit it replaced, for a hand assignment.
    std::string SaveRack(const Step& step);
    std::string OpenCompare();
    std::string TickCompareRow(const Step& step);
    std::string AssignByHand(const Step& step);
    std::string PressApply();
    // What Apply wrote into the program becomes the user's choice for the device.
    void NoteAppliedChoices();
    std::string CheckApplied(SessionOutcome& outcome);

    // Every invariant; the first broken one, or an empty text.
    std::string CheckInvariants(SessionOutcome& outcome);
    std::string CheckChosenOnly(SessionOutcome& outcome);
    std::string CheckChoicesArrived(SessionOutcome& outcome);
    std::string CheckLoopPairs(SessionOutcome& outcome);
    std::string CheckProgramLoopPairs(SessionOutcome& outcome);
    std::string CheckOpenItemUntouched(SessionOutcome& outcome);
    // The field's item waits to be sent (drawn red) or is open in the dialog.
    bool ItemHeld(const rkBaseNode* node, const std::string& field, bool openCounts);
    // Fields with a delivered choice whose item the program holds changed (red).
    std::set<std::string> HeldAgainCandidates(size_t device);
    void TakeBackHeldAgain(const std::vector<std::set<std::string>>& before);
    std::string DrawnUniverseProblems(rkBaseNode& part, size_t device, SessionOutcome& outcome,
                                      bool first);
    std::string CheckPictureEqualsDevices(SessionOutcome& outcome);
    bool ReleasedByChoice(size_t device, const std::string& field, const SettingFields& before,
                          const SettingFields& after) const;
    void ForgetDeliveredChoices(size_t device, const SettingFields& after);

    ModelLab m_lab;
    std::unique_ptr<RackScreen> m_screen;
    std::string m_screenProblem;  // (j), found by the last look
    // Per device: fields the program has not read since the world changed them, with the
    // count of statuses of their kind the program had then.
    std::vector<std::map<std::string, size_t>> m_stale;
    // Per device: choices whose Set was lost; they may still arrive with a later message.
    std::vector<SettingFields> m_mayArrive;
    // Per device: the last choice the device took, per field.
    std::vector<SettingFields> m_delivered;
    // Per device moved out of reach: the address it had.
    std::map<size_t, uint32_t> m_movedFrom;
    std::vector<size_t> m_comparisons;
    int m_computerAwaySteps = 0;  // steps left until the computer is back on the devices' subnet
    wxBitmap m_canvas;
    std::vector<SettingFields> m_deviceBefore;
    // Per device: the values the user confirmed that the device does not hold yet.
    std::vector<SettingFields> m_choices;
    std::vector<std::vector<LoopChoice>> m_loopChoices;
    // Per device: fields its own panel changed in this step.
    std::vector<std::set<std::string>> m_panelChanged;
    // The open dialog, its item, and what the user changed there so far.
    const rkCanvasControl* m_dialog = nullptr;
    const rkCanvasControl* m_item = nullptr;
    int m_itemDevice = -1;
    SettingFields m_itemBefore;
    SettingFields m_dialogEdits;
    // A network dialog: the fields it opened on that were what the program knew of the
    // device then, and whether the user has used a control in it (an OK then sends it all).
    SettingFields m_networkShownAsKnown;
    bool m_networkTouched = false;
    std::optional<SavedRack> m_savedRack;
    std::string m_applyProblem;  // (f), found by the last Apply
    bool m_checkPicture = false;
    bool m_idle = false;
    bool m_trace = false;
};
