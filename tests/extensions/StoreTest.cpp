// The store object over the local catalogue in a temporary preferences folder: no catalogue,
// product information, payment outcomes a step later, purchases restored after a restart, the
// wait for the network, an unreadable catalogue and destruction with requests pending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataFolders.h"
#include "extensions/iosstore/CRuniOSStore.h"
#include "run/CCreateObjectInfo.h"

namespace fs = std::filesystem;
using S = CRuniOSStore;

namespace {

// An event with the product identifier it saw.
using Seen = std::pair<int, std::string>;

// A section with no outcome key is bought successfully, as coins is; the other three end
// cancelled, failed or deferred. Only coins and euro carry a price and a locale, which the
// formatting test needs.
constexpr const char* kCatalogue =
    "[coins]\ntitle = 100 coins\ndescription = A bag\nprice = 0.99\nlocale = en_US\n"
    "[euro]\ntitle = Euro\nprice = 1.5\nlocale = fr_FR\n"
    "[nope]\ntitle = Refused\noutcome = cancelled\n"
    "[broken]\ntitle = Broken\noutcome = failed\ncode = 5\n"
    "[later]\ntitle = Later\noutcome = deferred\n";

// Holds one store at a time over the temporary folder. Tests call catalogue() before make(), then
// drive the object by hand with steps(). The folder belongs to the base class, so it outlives the
// store member.
class Store : public ::testing::Test, protected DataFolders {
  protected:
    Store() : DataFolders("iosstore") { app.folders.preferences = base / "config"; }
    ~Store() override {
        // The pointer is null after a test has reset it, so the object is not ended a second time
        // here.
        if (store) store->destroyRunObject(false);
    }
    void catalogue(const char* text) {
        fs::create_directories(base / "config");
        std::ofstream(base / "config" / "store.ini") << text;
    }
    S& make() {
        // Calling make() again, as the outcome loop does, ends the previous object first; the new
        // one works on the same preferences folder.
        if (store) store->destroyRunObject(false);
        store = std::make_unique<S>();
        EXPECT_TRUE(store->createRunObject(nullptr, {}, 0));
        store->runtimeIsReady();
        // The identifier is copied as each event fires, because a later answer in the same step
        // overwrites it. Events raised before this line are not recorded.
        store->onEvent = [this](int n) { seen.emplace_back(n, store->productIdentifier); };
        return *store;
    }
    // Steps until the store has answered what was asked, and what those answers were.
    std::vector<Seen> steps(int n) {
        // Drops whatever an action raised directly, so the result holds only events from these n
        // steps.
        seen.clear();
        for (int i = 0; i < n; ++i) store->handleRunObject();
        std::vector<Seen> out = std::move(seen);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly.
        seen.clear();
        return out;
    }
    std::vector<Seen> informationOn(std::vector<std::string> ids) {
        for (auto& id : ids) store->queueProductRequest(id);
        return steps(2);  // one step starts the request, the next answers it
    }

    std::unique_ptr<S> store;
    std::vector<Seen> seen;
};

TEST_F(Store, WithoutACatalogueNothingIsSoldOrRestored) {
    S& s = make();
    EXPECT_FALSE(s.conditionHolds(S::CND_PAYMENTS_AVAILABLE, ""));
    EXPECT_EQ(informationOn({"coins", "x"}),
              (std::vector<Seen>{{11, "coins"}, {12, "coins"}, {11, "x"}, {12, "x"}}));
    s.act_RequestPaymentSlot("coins", 1);
    s.act_RestoreTransactions();
    // The payment raises nothing. The restore completes with "x" because that identifier is left
    // over from the last product answered.
    EXPECT_EQ(steps(2), (std::vector<Seen>{{S::CND_RESTORE_COMPLETED, "x"}}));
    EXPECT_FALSE(fs::exists(base / "config" / "store-purchases"));
}

TEST_F(Store, ProductInformationFormatsThePriceInItsLocale) {
    catalogue(kCatalogue);
    S& s = make();
    EXPECT_TRUE(s.conditionHolds(S::CND_PAYMENTS_AVAILABLE, ""));
    EXPECT_EQ(informationOn({"coins"}), (std::vector<Seen>{{1, "coins"}, {6, "coins"}}));
    EXPECT_EQ(s.productName, "100 coins");
    EXPECT_EQ(s.productDescription, "A bag");
    EXPECT_DOUBLE_EQ(s.productPrice, 0.99);
    EXPECT_EQ(s.localizedPrice, "$0.99");
    EXPECT_TRUE(s.conditionHolds(S::CND_PRODUCT_INFO, "coins"));
    // The condition matches the product answered last, not every product in the catalogue.
    EXPECT_FALSE(s.conditionHolds(S::CND_PRODUCT_INFO, "euro"));
    informationOn({"euro"});
    // Only the decimal comma, the two digits and the currency sign are checked, leaving their
    // order and spacing to the locale data.
    EXPECT_NE(s.localizedPrice.find("1,50"), std::string::npos) << s.localizedPrice;
    EXPECT_NE(s.localizedPrice.find("€"), std::string::npos) << s.localizedPrice;
}

TEST_F(Store, EachOutcomeArrivesOnTheStepAfterThePayment) {
    catalogue(kCatalogue);
    // The number 5 comes from the catalogue's code key; the cancelled product has no such key and
    // still reports 2. Outcomes without an error leave -1.
    const struct {
        const char* id;
        std::vector<int> events;
        int64_t errorNumber;
    } cases[] = {
        {"coins", {S::CND_PURCHASED, S::CND_ANY_PURCHASED}, -1},
        {"nope", {S::CND_CANCELLED, S::CND_ANY_CANCELLED}, 2},
        {"broken", {S::CND_FAILED, S::CND_ANY_FAILED}, 5},
        {"later", {}, -1},
    };
    for (const auto& c : cases) {
        S& s = make();
        informationOn({c.id});
        s.act_RequestPaymentSlot(c.id, 3);
        // The action itself must raise nothing; the outcome waits for the next step.
        EXPECT_TRUE(seen.empty());
        std::vector<Seen> expected;
        for (int e : c.events) expected.emplace_back(e, c.id);
        EXPECT_EQ(steps(1), expected) << c.id;
        EXPECT_EQ(s.lastErrorNumber, c.errorNumber) << c.id;
        if (!c.events.empty()) {
            EXPECT_EQ(s.productQuantity, 3) << c.id;
        }
        EXPECT_EQ(s.storeReceipt, "");
        // Further steps must not repeat an outcome, nor settle the deferred payment.
        EXPECT_TRUE(steps(3).empty()) << c.id;
    }
}

TEST_F(Store, PurchasesAreRestoredAfterARestart) {
    catalogue(kCatalogue);
    S& s = make();
    informationOn({"coins", "nope"});
    s.act_RequestPaymentSlot("coins", 1);
    s.act_RequestPaymentSlot("coins", 2);
    s.act_RequestPaymentSlot("nope", 1);
    // One step settles all three payments, so both coins purchases are complete before the object
    // is destroyed.
    steps(1);
    store->destroyRunObject(false);
    store.reset();
    S& again = make();
    again.act_RestoreTransactions();
    // Two purchases of coins come back as a single restored product, and the cancelled one is
    // absent.
    EXPECT_EQ(steps(1), (std::vector<Seen>{{S::CND_RESTORED, "coins"},
                                           {S::CND_ANY_RESTORED, "coins"},
                                           {S::CND_RESTORE_COMPLETED, "coins"}}));
    // The quantities of both purchases are added: 1 + 2 = 3.
    EXPECT_EQ(again.productQuantity, 3);
}

TEST_F(Store, WaitsForTheNetworkAndLogsTheWaitOnce) {
    catalogue(kCatalogue);
    S& s = make();
    bool online = false;
    // Captures the flag by reference, so assigning online later switches the network for the
    // store.
    s.internetReachable = [&] { return online; };
    s.queueProductRequest("coins");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(steps(5).empty());
    s.queueProductRequest("euro");
    steps(5);
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Equal first and last positions mean at most one match; they are also equal when there is
    // none, which the next check rules out.
    EXPECT_EQ(log.find("Retrying"), log.rfind("Retrying")) << log;
    EXPECT_NE(log.find("Retrying"), std::string::npos);
    online = true;
    EXPECT_EQ(steps(2), (std::vector<Seen>{{1, "coins"}, {6, "coins"}, {1, "euro"}, {6, "euro"}}));
    s.act_RequestPaymentSlot("coins", 1);
    online = false;
    s.act_RequestPaymentSlot("coins", 1);  // refused
    s.act_RestoreTransactions();           // refused
    // A payment accepted while online is still answered offline, with its two events: purchased
    // and any purchased.
    EXPECT_EQ(steps(2).size(), 2u);        // the first payment only
}

TEST_F(Store, AnUnreadableCatalogueFailsRequestsOnce) {
    // A folder under the file's name exists but cannot be read as a catalogue, unlike a missing
    // one, which answers requests as unknown products.
    fs::create_directories(base / "config" / "store.ini");  // a folder, not a file
    S& s = make();
    EXPECT_EQ(informationOn({"coins"}), (std::vector<Seen>{{S::CND_ANY_FAILED, ""}}));
    // The failed request is dropped rather than kept for another try, so the later steps stay
    // silent.
    EXPECT_EQ(s.globalStore->pendingRequests(), 0u);
    EXPECT_FALSE(s.lastErrorString.empty());
    EXPECT_TRUE(steps(3).empty());
    s.act_RestoreTransactions();
    EXPECT_EQ(steps(1), (std::vector<Seen>{{S::CND_RESTORE_FAILED, ""}}));
}

TEST_F(Store, DestroyedWithRequestsPendingAnswersNothing) {
    catalogue(kCatalogue);
    S& s = make();
    informationOn({"coins"});
    s.queueProductRequest("euro");
    steps(1);  // the request is out, unanswered
    s.act_RequestPaymentSlot("coins", 1);
    s.act_RestoreTransactions();
    // Confirms that work really is outstanding, otherwise the silence checked below would prove
    // nothing.
    EXPECT_TRUE(s.globalStore->hasPendingWork());
    s.destroyRunObject(false);
    EXPECT_EQ(s.globalStore, nullptr);
    // A step after destruction has to cope with the null globalStore.
    s.handleRunObject();
    store.reset();
    // steps(1) emptied the list, so this covers the actions, the destruction and the extra step.
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(fs::exists(base / "config" / "store-purchases"));
}

}  // namespace
