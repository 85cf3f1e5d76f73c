#include "host/training/TrainingHostState.h"

#include "host/training/TrainingScreens.h"

#include <QRegularExpression>

// Filed fares, their payment screen, the manual fare built from one of them ("*FB", "FBU",
// "FBF") and the currency check.

using namespace training;

namespace {

const QString kNoPaymentData = QStringLiteral("NO PAYMENT DATA FOR FILED FARE");
const QString kScreenExists = QStringLiteral("MANUAL FARES SCREEN ALREADY EXISTS");
const QString kNoManualFare = QStringLiteral("NO MANUAL FARE SCREEN ACTIVE");
const QString kDataAccepted = QStringLiteral("DATA ACCEPTED *");
const QString kInvalidFare = QStringLiteral("INVALID FARE AMOUNT");
const QString kInvalidRoe = QStringLiteral("INVALID ROE");
const QString kFareCalcTooLong = QStringLiteral("FARE CALCULATION TOO LONG");
const QString kInvalidBreakdown = QStringLiteral("INVALID TAX BREAKDOWN");
const QString kInvalidTaxNumber = QStringLiteral("INVALID TAX NUMBER");
const QString kInvalidTaxCode = QStringLiteral("INVALID TAX CODE - %1");
const QString kInvalidTaxAmount = QStringLiteral("INVALID TAX AMOUNT");
const QString kInvalidStopover = QStringLiteral("INVALID STOPOVER INDICATOR");
const QString kInvalidFareBasis = QStringLiteral("INVALID FARE BASIS");
const QString kInvalidDesignator = QStringLiteral("INVALID TICKET DESIGNATOR");
const QString kInvalidBaggage = QStringLiteral("INVALID BAGGAGE ALLOWANCE");
const QString kFareBasisTooLong = QStringLiteral("FARE BASIS/DESIGNATOR TOO LONG - SEGMENT %1");
const QString kFareRequired = QStringLiteral("FARE AMOUNT REQUIRED");
const QString kFareBasisRequired = QStringLiteral("FARE BASIS REQUIRED - SEGMENT %1");
const QString kPfcRequired = QStringLiteral("PFC DATA REQUIRED FOR XF TAX");
const QString kZpRequired = QStringLiteral("ZP BREAKDOWN REQUIRED FOR ZP TAX");
const QString kTotalNotUpdated = QStringLiteral("TOTAL NOT UPDATED - ENTER FBUTTL/");
const QString kManualFareFiled = QStringLiteral("MANUAL FARE FILED");
const QString kCurrencyNotFound = QStringLiteral("CURRENCY NOT FOUND");

// Bankers' selling rates the currency check quotes: US dollars for one unit of the currency
// whose code begins with the two letters asked for.
struct UsdRate {
    const char* letters;
    const char* code;
    const char* name;
    const char* rate;
};
const UsdRate kUsdRates[] = {{"TW", "TWD", "NEW TAIWAN DOLLAR", "0.030490"},
                             {"HK", "HKD", "HONG KONG DOLLAR", "0.128600"},
                             {"MY", "MYR", "MALAYSIAN RINGGIT", "0.224500"},
                             {"SG", "SGD", "SINGAPORE DOLLAR", "0.744100"},
                             {"US", "USD", "US DOLLAR", "1.000000"},
                             {"JP", "JPY", "JAPANESE YEN", "0.006650"},
                             {"CN", "CNY", "YUAN RENMINBI", "0.137900"},
                             {"TH", "THB", "THAI BAHT", "0.029300"},
                             {"PH", "PHP", "PHILIPPINE PESO", "0.017400"},
                             {"AU", "AUD", "AUSTRALIAN DOLLAR", "0.652000"},
                             {"EU", "EUR", "EURO", "1.082000"},
                             {"GB", "GBP", "POUND STERLING", "1.268000"}};

} // namespace

QStringList TrainingHost::State::FiledFares(const QString& number) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    if (scenario.pnr.filedFares.isEmpty())
        return Message(kNoFiledFares);
    if (number.isEmpty())
        return FiledFaresDisplay(scenario, scenario.pnr.filedFares);
    const FiledFare* fare = scenario.pnr.FiledFareNumber(number.toInt());
    if (!fare)
        return Message(kFiledFareNotFound);
    return FiledFaresDisplay(scenario, {*fare});
}

TrainingHost::State::FarePassenger TrainingHost::State::FindFarePassenger(int fareNumber,
                                                                          int passengerNumber) {
    if (!scenario.hasPnr)
        return {.refusal = Message(kNoPnr)};
    FiledFare* fare = scenario.pnr.FiledFareNumber(fareNumber);
    if (!fare)
        return {.refusal = Message(kFiledFareNotFound)};
    const FiledPassenger* passenger = fare->Passenger(passengerNumber);
    if (!passenger)
        return {.refusal = Message(kPassengerNotInFare)};
    return {fare, passenger, {}};
}

QStringList TrainingHost::State::Payment(int fareNumber, int passengerNumber) {
    const auto [fare, passenger, refusal] = FindFarePassenger(fareNumber, passengerNumber);
    if (!fare)
        return refusal;
    // After an exchange with a collection the screen shows what was collected and how.
    const Exchange* e = ExchangeOf(fareNumber, passengerNumber);
    if (e && !e->payment.isEmpty())
        return PaymentScreen(e->currency, e->balance, e->payment);
    if (fare->payment.isEmpty())
        return Message(kNoPaymentData);
    return PaymentScreen(*fare, *passenger);
}

QStringList TrainingHost::State::OpenManualFare(const QString& entry, int fareNumber,
                                                int passengerNumber) {
    if (!scenario.hasPnr)
        return Message(kNoPnr);
    // One manual fare at a time: the one open must be filed or ignored first.
    if (manual)
        return Message(kScreenExists);
    const auto [fare, passenger, refusal] = FindFarePassenger(fareNumber, passengerNumber);
    if (!fare)
        return refusal;
    manual = ManualFare{fareNumber, passengerNumber, entry, passenger->fare};
    return ManualFareScreen(entry, *fare, *passenger, manual->build);
}

QStringList TrainingHost::State::ShowManualFare() {
    if (!manual)
        return Message(kNoManualFare);
    FiledFare* fare = scenario.pnr.FiledFareNumber(manual->fare);
    return ManualFareScreen(manual->entry, *fare, *fare->Passenger(manual->passenger),
                            manual->build);
}

QStringList TrainingHost::State::ManualFareTaxes() {
    if (!manual)
        return Message(kNoManualFare);
    // A fare whose tax screen the host will not show answers with its refusal alone.
    const FiledFare* fare = scenario.pnr.FiledFareNumber(manual->fare);
    if (!fare->taxScreenRefusal.isEmpty())
        return Message(fare->taxScreenRefusal);
    return ManualFareTaxScreen(manual->build);
}

namespace {

// The row of a segment of the fare being built; null when the fare has no such air segment.
FareSegment* AirSegment(FareBuild& build, int number) {
    for (FareSegment& s : build.segments) {
        if (!s.surface && s.number == number)
            return &s;
    }
    return nullptr;
}

// "TWD9800": a currency and an amount of the fare row; empty parts when the text is not one.
std::pair<QString, QString> CurrencyAmount(const QString& value) {
    if (value.size() < 4 || !IsInForm(value.left(3), QStringLiteral("[A-Z]{3}")) ||
        !IsInForm(value.mid(3), kFareAmountForm))
        return {};
    return {value.left(3), value.mid(3)};
}

// Sets one field given by its own entry ("FBUFARE/", "FBUEQ/", ...); the refusal, or an empty
// text when the value is taken.
QString SetSingleField(FareBuild& build, const QString& field, const QString& value) {
    if (field == QLatin1String("FARE") || field == QLatin1String("EQ")) {
        const bool fare = field == QLatin1String("FARE");
        const auto [currency, amount] = CurrencyAmount(value);
        if (!value.isEmpty() && currency.isEmpty())
            return fare ? kInvalidFare : kInvalidEquiv;
        (fare ? build.fareCurrency : build.equivCurrency) = currency;
        (fare ? build.fareAmount : build.equivAmount) = amount;
        build.totalUpdated = false;
        return {};
    }
    if (field == QLatin1String("ROE")) {
        if (!value.isEmpty() && !IsInForm(value, kRoeForm))
            return kInvalidRoe;
        build.roe = value;
        return {};
    }
    if (field == QLatin1String("FC")) {
        // A calculation given with its rate of exchange changes the rate too.
        QString calc = value;
        const qsizetype rateAt = calc.indexOf(QLatin1String("END ROE"));
        if (rateAt >= 0) {
            const QString rate = calc.mid(rateAt + 7).trimmed();
            if (!rate.isEmpty() && !IsInForm(rate, kRoeForm))
                return kInvalidRoe;
            build.roe = rate;
            calc.truncate(rateAt);
        }
        if (calc.size() > kFareCalcLimit)
            return kFareCalcTooLong;
        build.fareCalc = calc;
        return {};
    }
    if (field == QLatin1String("PFC")) {
        if (value.size() > 40)
            return kCheckFormat;
        build.pfc = value;
        return {};
    }
    if (field == QLatin1String("TB1")) {
        if (!value.isEmpty() &&
            (!value.startsWith(QLatin1String("ZP")) || value.size() < 3 || value.size() > 42))
            return kInvalidBreakdown;
        build.zp = value.mid(2);
        return {};
    }
    // TTL: the total is worked out again from the fare and the taxes.
    if (!value.isEmpty())
        return kCheckFormat;
    build.UpdateTotal();
    return {};
}

// Sets one field of a compound entry: a tax slot or a field of a segment row.
QString SetPieceField(FareBuild& build, const QString& field, int number, const QString& value) {
    if (field == QLatin1String("TAX")) {
        if (number < 1 || number > kTaxSlots)
            return kInvalidTaxNumber;
        Tax tax;
        if (!value.isEmpty()) {
            // The amount and the code that follows it: "500TW", "EXEMPT-XY".
            tax.code = value.right(2);
            tax.amount = value.chopped(std::min<qsizetype>(2, value.size()));
            if (tax.amount == QLatin1String("EXEMPT-"))
                tax.amount = QStringLiteral("EXEMPT");
            else if (!IsInForm(tax.amount, kTaxAmountForm) || tax.amount == QLatin1String("EXEMPT"))
                return kInvalidTaxAmount;
            if (!IsInForm(tax.code, kTaxCodeForm) || tax.code == QLatin1String("XT"))
                return kInvalidTaxCode.arg(tax.code);
        }
        build.taxes[number - 1] = tax;
        build.totalUpdated = false;
        return {};
    }
    if (field == QLatin1String("X")) {
        // The mark of the row that follows segment n: a connection or a stopover at the city
        // where segment n ends. The first row has none.
        FareSegment* next = AirSegment(build, number + 1);
        if (!next || next == &build.segments.first())
            return kInvalidSegment;
        if (!value.isEmpty() && !IsInForm(value, kStopoverForm))
            return kInvalidStopover;
        next->mark = value;
        return {};
    }
    FareSegment* segment = AirSegment(build, number);
    if (!segment)
        return kInvalidSegment;
    auto set = [&](QString& target, const QString& form, const QString& refusal) {
        if (!value.isEmpty() && !IsInForm(value, form))
            return refusal;
        target = value;
        return QString();
    };
    if (field == QLatin1String("FB"))
        return set(segment->fareBasis, kFareBasisForm, kInvalidFareBasis);
    if (field == QLatin1String("TD"))
        return set(segment->designator, kDesignatorForm, kInvalidDesignator);
    if (field == QLatin1String("BG"))
        return set(segment->baggage, kBaggageForm, kInvalidBaggage);
    // NVB, NVA
    const QString date = ReadDayMonth(value);
    if (!value.isEmpty() && date.isEmpty())
        return kInvalidDate;
    (field == QLatin1String("NVB") ? segment->nvb : segment->nva) = date;
    return {};
}

} // namespace

QStringList TrainingHost::State::UpdateFareBuild(const QString& fields) {
    if (!manual)
        return Message(kNoManualFare);
    // The changes are made on a copy, kept only when every field of the entry is taken: a
    // refused entry leaves the manual fare as it was.
    FareBuild build = manual->build;
    QString refusal;
    static const QRegularExpression single(QStringLiteral("^(FARE|EQ|ROE|FC|PFC|TB1|TTL)/(.*)$"));
    static const QRegularExpression piece(
        QStringLiteral("^(TAX|NVB|NVA|FB|TD|BG|X)(\\d{1,2})/(.*)$"));
    const auto m = single.match(fields);
    if (m.hasMatch()) {
        refusal = SetSingleField(build, m.captured(1), m.captured(2));
    } else {
        // "FBU" + pieces each beginning with "+", the first "+" left out.
        for (const QString& text : fields.split(u'+')) {
            const auto p = piece.match(text);
            refusal = p.hasMatch() ? SetPieceField(build, p.captured(1), p.captured(2).toInt(),
                                                   p.captured(3))
                                   : kCheckFormat;
            if (!refusal.isEmpty())
                break;
        }
    }
    for (const FareSegment& s : build.segments) {
        if (refusal.isEmpty() && !s.surface && FareBasisField(s).size() > 15)
            refusal = kFareBasisTooLong.arg(s.number);
    }
    if (!refusal.isEmpty())
        return Message(refusal);
    manual->build = build;
    return Message(kDataAccepted);
}

QStringList TrainingHost::State::FileManualFare(bool allPassengers) {
    if (!manual)
        return Message(kNoManualFare);
    FareBuild build = manual->build;
    if (build.fareAmount.isEmpty())
        return Message(kFareRequired);
    for (const FareSegment& s : build.segments) {
        if (!s.surface && s.fareBasis.isEmpty())
            return Message(kFareBasisRequired.arg(s.number));
    }
    auto hasTax = [&](const char* code) {
        return std::any_of(build.taxes.begin(), build.taxes.end(),
                           [&](const Tax& t) { return t.code == QLatin1String(code); });
    };
    if (hasTax("XF") && build.pfc.isEmpty())
        return Message(kPfcRequired);
    if (hasTax("ZP") && build.zp.isEmpty())
        return Message(kZpRequired);
    if (!build.totalUpdated)
        return Message(kTotalNotUpdated);

    // Filing makes the manual fare the passenger's filed fare (or every passenger's of that
    // fare); the fare keeps its number.
    build.manual = true;
    FiledFare* fare = scenario.pnr.FiledFareNumber(manual->fare);
    fare->filed = today;
    for (FiledPassenger& p : fare->passengers) {
        if (allPassengers || p.number == manual->passenger)
            p.fare = build;
    }
    const QString who = allPassengers ? QStringLiteral("ALL PASSENGERS")
                                      : QStringLiteral("PASSENGER %1").arg(manual->passenger);
    const int number = manual->fare;
    manual.reset();
    return {ScreenRow(kManualFareFiled),
            ScreenRow(QStringLiteral("FARE %1 %2").arg(number).arg(who))};
}

QStringList TrainingHost::State::CurrencyCheck(const QString& letters) {
    for (const UsdRate& r : kUsdRates) {
        if (letters == QLatin1String(r.letters)) {
            // The rate follows "USD" at once and ends at a blank, as readers of it expect.
            return {ScreenRow(QStringLiteral("BANKERS SELLING RATE")),
                    ScreenRow(QStringLiteral("RATE USD%1 = 1 %2 %3")
                                  .arg(QLatin1String(r.rate), QLatin1String(r.code),
                                       QLatin1String(r.name))),
                    ScreenRow(QStringLiteral("EFFECTIVE ") + HostDate(today))};
        }
    }
    return Message(kCurrencyNotFound);
}
