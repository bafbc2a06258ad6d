#include "extensions/iosstore/GlobalStore.h"

#include <algorithm>

#include "base/Log.h"
#include "extensions/iosstore/CRuniOSStore.h"

namespace fs = std::filesystem;

GlobalStore::GlobalStore(StoreCatalogue products, const fs::path& folder)
    : catalogue(std::move(products)),
      purchases(folder.empty() ? fs::path() : folder / PURCHASES_FILE) {}

GlobalStore::~GlobalStore() {
    if (hasPendingWork()) releasePending();
}

void GlobalStore::addStoreListener(CRuniOSStore* l) {
    if (!l || std::find(storeListeners.begin(), storeListeners.end(), l) != storeListeners.end())
        return;
    storeListeners.push_back(l);
    sendEvents();
}

void GlobalStore::removeStoreListener(CRuniOSStore* l) {
    std::erase(storeListeners, l);
}

CRuniOSStore* GlobalStore::listener() const {
    return storeListeners.empty() ? nullptr : storeListeners.front();
}

void GlobalStore::startProductRequest(std::vector<std::string> identifiers) {
    currentRequests.push_back({std::move(identifiers), steps});
}

void GlobalStore::addPayment(const std::string& identifier, int64_t quantity) {
    payments.push_back({identifier, quantity, steps});
}

void GlobalStore::restoreCompletedTransactions() {
    if (!restoreMadeAt) restoreMadeAt = steps;
}

bool GlobalStore::hasPendingWork() const {
    return !currentRequests.empty() || !payments.empty() || restoreMadeAt.has_value();
}

void GlobalStore::step() {
    ++steps;
    // Each answer is taken out of its list before it is delivered: a listener that asks again
    // while handling it adds to the list for a later step.
    while (!currentRequests.empty() && currentRequests.front().madeAt < steps) {
        const ProductRequest request = std::move(currentRequests.front());
        currentRequests.erase(currentRequests.begin());
        if (catalogue.state() == StoreCatalogue::State::Unreadable)
            productsRequestFailed({0, "The store catalogue cannot be read"});
        else
            answerProductRequest(request);
    }
    if (observing) {
        while (!payments.empty() && payments.front().madeAt < steps) {
            const Payment payment = std::move(payments.front());
            payments.erase(payments.begin());
            answerPayment(payment);
        }
        if (restoreMadeAt && *restoreMadeAt < steps) {
            restoreMadeAt.reset();
            answerRestore();
        }
    }
}

void GlobalStore::answerProductRequest(const ProductRequest& request) {
    LOG_INFO("Products Request Did Receive Response");
    for (const auto& id : request.identifiers) {
        if (auto entry = catalogue.find(id))
            requestResponses.push_back(std::move(entry->product));
        else
            invalidProductIdentifiers.push_back(id);
    }
    sendEvents();
}

void GlobalStore::productsRequestFailed(const StoreError& error) {
    // The request is already out of the list: it is answered once and released once.
    LOG_ERROR("Store failed with error: %s", error.description.c_str());
    if (CRuniOSStore* l = listener()) l->requestFailed(error);
}

void GlobalStore::answerPayment(const Payment& payment) {
    StoreTransaction t;
    t.productIdentifier = payment.identifier;
    t.quantity = payment.quantity;
    t.transactionIdentifier = nextTransactionIdentifier();
    const auto entry = catalogue.find(payment.identifier);
    using Outcome = StoreCatalogue::Outcome;
    const Outcome outcome = entry ? entry->outcome : Outcome::Failed;
    switch (outcome) {
        case Outcome::Purchased:
            t.state = StoreTransaction::State::Purchased;
            purchases.setInteger(payment.identifier,
                                 purchases.integerForKey(payment.identifier) + payment.quantity);
            purchases.save();  // a purchase is never left to a later write
            break;
        case Outcome::Cancelled:
            t.state = StoreTransaction::State::Failed;
            t.error = StoreError{ERROR_PAYMENT_CANCELLED, "Payment cancelled"};
            break;
        case Outcome::Failed: {
            const int64_t code = entry ? entry->failureCode : 0;
            t.state = StoreTransaction::State::Failed;
            t.error = StoreError{code, "The purchase failed (code " + std::to_string(code) + ")"};
            break;
        }
        case Outcome::Deferred:
            t.state = StoreTransaction::State::Deferred;
            break;
    }
    paymentQueueUpdatedTransactions({std::move(t)});
}

void GlobalStore::answerRestore() {
    if (catalogue.state() == StoreCatalogue::State::Unreadable) {
        const StoreError error{0, "The store catalogue cannot be read"};
        LOG_ERROR("Restore completed transactions failed with error: %s",
                  error.description.c_str());
        if (CRuniOSStore* l = listener()) l->restoreFailed(error);
        return;
    }
    std::vector<StoreTransaction> restored;
    if (catalogue.present()) {
        for (const auto& id : purchases.keys()) {
            StoreTransaction t;
            t.state = StoreTransaction::State::Restored;
            t.productIdentifier = id;
            t.quantity = purchases.integerForKey(id);
            t.transactionIdentifier = nextTransactionIdentifier();
            restored.push_back(std::move(t));
        }
    }
    if (!restored.empty()) paymentQueueUpdatedTransactions(std::move(restored));
    LOG_INFO("Payment Queue Restore Completed Transactions Finished");
    if (CRuniOSStore* l = listener()) l->restoreCompleted();
}

void GlobalStore::paymentQueueUpdatedTransactions(std::vector<StoreTransaction> transactions) {
    LOG_INFO("Payment Queue Updated Transactions");
    for (auto& t : transactions) transactionsReceived.push_back(std::move(t));
    sendEvents();
}

void GlobalStore::sendEvents() {
    CRuniOSStore* l = listener();
    if (!l) return;
    LOG_DEBUG("Sending events from store ...");
    // Taken before delivery: the listener may ask again while it handles them.
    auto products = std::move(requestResponses);
    auto invalid = std::move(invalidProductIdentifiers);
    requestResponses.clear();
    invalidProductIdentifiers.clear();
    l->receivedResponse(products, invalid);
    if (transactionsReceived.empty()) return;
    auto transactions = std::move(transactionsReceived);
    transactionsReceived.clear();
    l->updatedTransactions(transactions);
}

void GlobalStore::releasePending() {
    observing = false;
    if (!currentRequests.empty())
        LOG_INFO("%zu product requests dropped unanswered", currentRequests.size());
    currentRequests.clear();
    payments.clear();
    restoreMadeAt.reset();
}

std::string GlobalStore::nextTransactionIdentifier() {
    return "local-" + std::to_string(++transactionsMade);
}
