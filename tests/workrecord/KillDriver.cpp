// A program that does one exchange on the training host with the real main window and its work
// record, and is killed (SIGKILL, by itself) the moment it would end the transaction after the
// new fare was filed: what a crash or a kill between the filing and the "ER" leaves behind.
//
//     workrecord_kill_driver <program folder> <scenario> <old ticket>
#include "ScriptedPrompts.h"
#include "TestWindow.h"
#include "app/uMain.h"
#include "exchange/ui/uExchange.h"
#include "gui/ExStdCtrls.h"
#include "host/HostAccess.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <csignal>
#include <cstdio>

namespace {

// The training host, until "ER" follows a filed fare.
class KilledAtTheEnd final : public HostAccess {
  public:
    explicit KilledAtTheEnd(std::unique_ptr<HostAccess> host) : host_(std::move(host)) {}
    void MakeEntry(const QString& entry) override {
        const QString bare = UnwrapFormat(entry);
        if (bare == QLatin1String("ER") && filed_) {
            std::fflush(nullptr);
            std::raise(SIGKILL);
        }
        host_->MakeEntry(entry);
        if (bare.startsWith(QLatin1String("FBF")))
            filed_ = true;
    }
    int NumResponseLines() override { return host_->NumResponseLines(); }
    QString ResponseLine(int index) override { return host_->ResponseLine(index); }
    QString ExecuteXMLQuery(const QString& request, const QString& header) override {
        return host_->ExecuteXMLQuery(request, header);
    }
    QString TrainingLabel() const override { return host_->TrainingLabel(); }

  private:
    std::unique_ptr<HostAccess> host_;
    bool filed_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <scenario> <old ticket>\n", argv[0]);
        return 2;
    }
    ScriptedPrompts prompts;
    AppContext context;
    context.programFolder = QString::fromLocal8Bit(argv[1]);
    context.prompts = &prompts;
    context.host = std::make_unique<KilledAtTheEnd>(
        TrainingHostFor(QString::fromLocal8Bit(argv[2]), QDate(2026, 3, 2)));
    TFmMain main(std::move(context));
    main.LoadCountryProfile();
    main.LoadPnrTickets();
    const QString old = QString::fromLocal8Bit(argv[3]);
    for (int i = 0; i < main.cbTickets->count(); ++i) {
        if (main.cbTickets->itemData(i).toStringList().value(0) == old)
            main.SelectTicket(i);
    }
    main.cbTicketsChange();
    prompts.dialogs << [](QDialog& d) {
        auto& sheet = static_cast<TFmExchange&>(d);
        sheet.cbFare->setCurrentIndex(0);
        emit sheet.cbFare->activated(0);
        sheet.cbAgree->click();
        sheet.BtnOk1->click();
    };
    main.BtnExchangeClick();
    // Not killed: the filing never reached its end of transaction.
    std::fprintf(stderr, "the exchange ended without being killed\n");
    return 3;
}
