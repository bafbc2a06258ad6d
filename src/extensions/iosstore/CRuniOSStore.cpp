#include "extensions/iosstore/CRuniOSStore.h"

#include <array>
#include <limits>

#include "app/CRunApp.h"
#include "base/Log.h"
#include "base/PriceText.h"
#include "base/Saturating.h"
#include "events/CValue.h"
#include "extensions/CExtParams.h"
#include "extensions/CExtension.h"
#include "run/CRun.h"

namespace {

using Exp = CValue* (*)(CRuniOSStore&);

CValue* text(CRuniOSStore& s, const std::string& t) {
    return &s.rh->getTempString(t);
}
CValue* integer(CRuniOSStore& s, int64_t n) {
    return &s.rh->getTempValue(saturating::toInt32(n));
}

constexpr std::array<Exp, 9> kExpressions{
    [](CRuniOSStore& s) { return text(s, s.productName); },
    [](CRuniOSStore& s) { return text(s, s.productDescription); },
    [](CRuniOSStore& s) { return &s.rh->getTempDouble(s.productPrice); },
    [](CRuniOSStore& s) { return text(s, s.localizedPrice); },
    [](CRuniOSStore& s) { return text(s, s.productIdentifier); },
    [](CRuniOSStore& s) { return text(s, s.storeReceipt); },
    [](CRuniOSStore& s) { return integer(s, s.productQuantity); },
    [](CRuniOSStore& s) { return text(s, s.lastErrorString); },
    [](CRuniOSStore& s) { return integer(s, s.lastErrorNumber); },
};

std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& s : list) out += (out.empty() ? "" : ", ") + s;
    return out;
}

}  // namespace

std::unique_ptr<CRunExtension> CRuniOSStore::make() {
    return std::make_unique<CRuniOSStore>();
}

bool CRuniOSStore::createRunObject(CFile*, const CCreateObjectInfo&, int) {
    productIdentifier.clear();
    productName.clear();
    productDescription.clear();
    localizedPrice.clear();
    storeReceipt.clear();
    lastErrorString.clear();
    productPrice = 0;
    productQuantity = 0;
    lastErrorNumber = -1;
    return true;
}

void CRuniOSStore::runtimeIsReady() {
    if (globalStore) return;
    CRunApp* app = rh && rh->rhApp ? rh->rhApp : CRunApp::getRunApp();
    const std::filesystem::path folder = app ? app->folders.preferences : std::filesystem::path();
    globalStore = std::make_unique<GlobalStore>(StoreCatalogue::load(folder), folder);
    payAvailable = globalStore->canMakePayments();
    globalStore->addStoreListener(this);
    globalStore->listenForStoreEvents();
}

int CRuniOSStore::handleRunObject() {
    // The store answers what was asked before this step; what is asked now waits for the next.
    if (globalStore) globalStore->step();
    if (!productsToRequest.empty()) {
        if (internetReachable()) {
            offlineLogged = false;
            LOG_INFO("Requesting product information for: %s", joined(productsToRequest).c_str());
            if (globalStore) globalStore->startProductRequest(std::move(productsToRequest));
            productsToRequest.clear();
        } else if (!offlineLogged) {
            // Once per change of the network's state, not at every step of the wait.
            offlineLogged = true;
            LOG_INFO(
                "Internet connection not available for requesting In-App item information. "
                "Retrying...");
        }
    }
    return 0;
}

void CRuniOSStore::destroyRunObject(bool) {
    LOG_DEBUG("About to destroy ...");
    if (globalStore) {
        globalStore->releasePending();
        globalStore->removeStoreListener(this);
        globalStore.reset();
    }
    validProducts.clear();
    productsToRequest.clear();
}

bool CRuniOSStore::conditionHolds(int number, const std::string& p) const {
    switch (number) {
        case CND_PAYMENTS_AVAILABLE:
            return payAvailable;
        case CND_PRODUCT_INFO:
        case CND_PURCHASED:
        case CND_FAILED:
        case CND_CANCELLED:
        case CND_RESTORED:
        case CND_INVALID:
            return productIdentifier == p;
        default:
            return number > 0 && number < CONDITIONS;
    }
}

bool CRuniOSStore::condition(int number, CCndExtension& cnd) {
    if (!rh || number < 0 || number >= CONDITIONS) return false;
    const bool named =
        (number >= CND_PRODUCT_INFO && number <= CND_RESTORED) || number == CND_INVALID;
    return conditionHolds(number, named ? cnd.getParamExpString(rh, 0) : std::string());
}

void CRuniOSStore::action(int number, CActExtension& act) {
    if (!rh) return;
    switch (number) {
        case 0:
            queueProductRequest(act.getParamExpString(rh, 0));
            break;
        case 1: {
            const std::string id = act.getParamExpString(rh, 0);
            act_RequestPaymentSlot(id, act.getParamExpression(rh, 1));
            break;
        }
        case 2:
            act_RestoreTransactions();
            break;
        default:
            break;
    }
}

CValue* CRuniOSStore::expression(int number) {
    if (!rh) return nullptr;
    if (number < 0 || size_t(number) >= kExpressions.size()) return &rh->getTempValue(0);
    return kExpressions[size_t(number)](*this);
}

void CRuniOSStore::queueProductRequest(const std::string& identifier) {
    productsToRequest.push_back(identifier);
}

void CRuniOSStore::act_RequestPaymentSlot(const std::string& identifier, int64_t quantity) {
    if (!internetReachable()) {
        LOG_INFO("Internet connection not available for requesting an In-App purchase.");
        return;
    }
    if (!validProducts.contains(identifier) || !globalStore) {
        LOG_INFO("You need to request product information before requesting a payment!");
        return;
    }
    // The game is not paused while the payment waits: the answer comes on the next step,
    // which a paused game would never take.
    globalStore->addPayment(identifier, quantity);
}

void CRuniOSStore::act_RestoreTransactions() {
    if (!internetReachable()) {
        LOG_INFO("Internet connection not available for restoring In-App purchases.");
        return;
    }
    if (globalStore) globalStore->restoreCompletedTransactions();
}

void CRuniOSStore::raise(int condition) {
    if (ho) ho->generateEvent(condition, 0);
    if (onEvent) onEvent(condition);
}

void CRuniOSStore::raiseWithAny(int condition) {
    raise(condition);
    raise(condition == CND_INVALID ? CND_ANY_INVALID : condition + 5);
}

void CRuniOSStore::pushed(int condition) {
    if (ho) ho->pushEvent(condition, 0);
    if (onEvent) onEvent(condition);
}

void CRuniOSStore::receivedResponse(const std::vector<StoreProduct>& products,
                                    const std::vector<std::string>& invalidIdentifiers) {
    payAvailable = globalStore && globalStore->canMakePayments();
    for (const auto& id : invalidIdentifiers) {
        productIdentifier = id;
        LOG_INFO("Invalid product identifier: %s", id.c_str());
        raiseWithAny(CND_INVALID);
    }
    for (const auto& p : products) {
        validProducts[p.identifier] = p;
        productName = p.title;
        productDescription = p.description;
        productIdentifier = p.identifier;
        productPrice = p.price;
        localizedPrice = text::formatPrice(p.price, p.priceLocale);
        raiseWithAny(CND_PRODUCT_INFO);
    }
}

void CRuniOSStore::updatedTransactions(const std::vector<StoreTransaction>& transactions) {
    using State = StoreTransaction::State;
    for (const auto& t : transactions) {
        switch (t.state) {
            case State::Purchasing:
                LOG_DEBUG("Transaction purchasing ...");
                break;
            case State::Deferred:
                LOG_INFO("Purchase deferred ...");
                break;
            case State::Purchased:
            case State::Restored:
                productIdentifier = t.productIdentifier;
                productQuantity = t.quantity;
                storeReceipt.clear();  // no receipt file on this platform
                if (t.state == State::Restored) {
                    LOG_INFO("Restored purchase for identifier: %s",
                             t.transactionIdentifier.c_str());
                    raiseWithAny(CND_RESTORED);
                } else {
                    raiseWithAny(CND_PURCHASED);
                }
                break;
            case State::Failed:
                productIdentifier = t.productIdentifier;
                productQuantity = t.quantity;
                lastErrorString = t.error ? t.error->description : std::string();
                lastErrorNumber = t.error ? t.error->code : 0;
                LOG_INFO("Failed transaction: %s", t.transactionIdentifier.c_str());
                if (t.error && t.error->code == GlobalStore::ERROR_PAYMENT_CANCELLED) {
                    raiseWithAny(CND_CANCELLED);
                } else {
                    raiseWithAny(CND_FAILED);
                }
                break;
        }
    }
    payAvailable = globalStore && globalStore->canMakePayments();
}

void CRuniOSStore::requestFailed(const StoreError& error) {
    lastErrorString = error.description;
    lastErrorNumber = error.code;
    raise(CND_ANY_FAILED);
}

void CRuniOSStore::restoreCompleted() {
    raise(CND_RESTORE_COMPLETED);
}

void CRuniOSStore::restoreFailed(const StoreError& error) {
    lastErrorString = error.description;
    lastErrorNumber = error.code;
    pushed(CND_RESTORE_FAILED);
}
