#pragma once
// The store object: asks the store (GlobalStore, over the local catalogue) for product
// information, requests payments, restores earlier purchases and raises an event for every
// answer. The product, transaction or error of the last event is read through its expressions.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extensions/CRunExtension.h"
#include "extensions/iosstore/GlobalStore.h"

class CRuniOSStore : public CRunExtension {
  public:
    // Conditions: 0 polled, 1 to 14 raised.
    static constexpr int CND_PAYMENTS_AVAILABLE = 0;
    static constexpr int CND_PRODUCT_INFO = 1;
    static constexpr int CND_PURCHASED = 2;
    static constexpr int CND_FAILED = 3;
    static constexpr int CND_CANCELLED = 4;
    static constexpr int CND_RESTORED = 5;
    static constexpr int CND_ANY_PRODUCT_INFO = 6;
    static constexpr int CND_ANY_PURCHASED = 7;
    static constexpr int CND_ANY_FAILED = 8;
    static constexpr int CND_ANY_CANCELLED = 9;
    static constexpr int CND_ANY_RESTORED = 10;
    static constexpr int CND_INVALID = 11;
    static constexpr int CND_ANY_INVALID = 12;
    static constexpr int CND_RESTORE_COMPLETED = 13;
    static constexpr int CND_RESTORE_FAILED = 14;
    static constexpr int CONDITIONS = 15;

    static std::unique_ptr<CRunExtension> make();

    int getNumberOfConditions() override { return CONDITIONS; }
    bool createRunObject(CFile* file, const CCreateObjectInfo& cob, int version) override;
    void runtimeIsReady() override;
    int handleRunObject() override;
    void destroyRunObject(bool fast) override;
    bool condition(int number, CCndExtension& cnd) override;
    void action(int number, CActExtension& act) override;
    CValue* expression(int number) override;

    // Whether the condition holds for the parameter text P (conditions 1 to 5 and 11 compare
    // it with productIdentifier).
    bool conditionHolds(int number, const std::string& parameter) const;
    void queueProductRequest(const std::string& identifier);
    void act_RequestPaymentSlot(const std::string& identifier, int64_t quantity);
    void act_RestoreTransactions();

    // The store's answers.
    void receivedResponse(const std::vector<StoreProduct>& products,
                          const std::vector<std::string>& invalidIdentifiers);
    void updatedTransactions(const std::vector<StoreTransaction>& transactions);
    void requestFailed(const StoreError& error);
    void restoreCompleted();
    void restoreFailed(const StoreError& error);

    // Whether the network is reachable; the local store needs none, so always by default.
    std::function<bool()> internetReachable = [] { return true; };
    // Called for each event the object raises (after the host raises it); for tests.
    std::function<void(int)> onEvent;

    std::string productIdentifier, productName, productDescription, localizedPrice, storeReceipt,
        lastErrorString;
    std::vector<std::string> productsToRequest;
    std::map<std::string, StoreProduct> validProducts;
    double productPrice = 0;
    int64_t productQuantity = 0;
    int64_t lastErrorNumber = -1;
    std::unique_ptr<GlobalStore> globalStore;
    bool payAvailable = false;

  private:
    void raise(int condition);
    // A product's condition (1 to 5, or 11), then its condition for any product.
    void raiseWithAny(int condition);
    void pushed(int condition);
    bool offlineLogged = false;  // the wait for the network was logged
};
