#pragma once
// The store that a store object talks to, over the local catalogue (StoreCatalogue): it answers
// product requests, payments and restores on a game step after the request, as a platform store
// answers later, buffers the answers and hands them to the first store object listening.
// Purchases are recorded in "store-purchases" in the preferences folder and given back by a
// restore. Without a catalogue the store takes no payments, knows no product and restores
// nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Preferences.h"
#include "extensions/CExtStorage.h"
#include "extensions/iosstore/StoreCatalogue.h"

class CRuniOSStore;

struct StoreError {
    int64_t code = 0;
    std::string description;
};

struct StoreTransaction {
    enum class State { Purchasing, Purchased, Failed, Restored, Deferred };
    State state = State::Purchasing;
    std::string productIdentifier;
    int64_t quantity = 0;
    std::string transactionIdentifier;
    std::optional<StoreError> error;
};

class GlobalStore : public CExtStorage {
  public:
    // The error code of a payment the user cancelled.
    static constexpr int64_t ERROR_PAYMENT_CANCELLED = 2;
    static constexpr const char* PURCHASES_FILE = "store-purchases";

    // Over the catalogue and the purchases file of the preferences folder (an empty folder keeps
    // the purchases in memory).
    GlobalStore(StoreCatalogue catalogue, const std::filesystem::path& folder);
    ~GlobalStore() override;
    GlobalStore(const GlobalStore&) = delete;
    GlobalStore& operator=(const GlobalStore&) = delete;

    void listenForStoreEvents() { observing = true; }
    void addStoreListener(CRuniOSStore* listener);
    void removeStoreListener(CRuniOSStore* listener);
    void startProductRequest(std::vector<std::string> identifiers);
    void addPayment(const std::string& identifier, int64_t quantity);
    void restoreCompletedTransactions();
    bool canMakePayments() const { return catalogue.present(); }
    // One game step: the answers to the requests made before it are handed over.
    void step();
    void sendEvents();
    // Drops every request and payment not yet answered and stops observing.
    void releasePending();

    size_t pendingRequests() const { return currentRequests.size(); }
    bool hasPendingWork() const;

  private:
    struct ProductRequest {
        std::vector<std::string> identifiers;
        uint64_t madeAt = 0;
    };
    struct Payment {
        std::string identifier;
        int64_t quantity = 0;
        uint64_t madeAt = 0;
    };

    void answerProductRequest(const ProductRequest& request);
    void productsRequestFailed(const StoreError& error);
    void answerPayment(const Payment& payment);
    void answerRestore();
    void paymentQueueUpdatedTransactions(std::vector<StoreTransaction> transactions);
    CRuniOSStore* listener() const;
    std::string nextTransactionIdentifier();

    StoreCatalogue catalogue;
    Preferences purchases;
    std::vector<ProductRequest> currentRequests;
    std::vector<Payment> payments;
    std::optional<uint64_t> restoreMadeAt;
    std::vector<CRuniOSStore*> storeListeners;  // not owned; they remove themselves
    std::vector<std::string> invalidProductIdentifiers;
    std::vector<StoreProduct> requestResponses;
    std::vector<StoreTransaction> transactionsReceived;
    uint64_t steps = 0;
    uint64_t transactionsMade = 0;
    bool observing = false;
};
