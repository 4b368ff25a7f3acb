#include "cipher/framing.h"
#include "cipher/keytext.h"
#include "cipher/shift.h"
#include "cipher/uppercase.h"

#include <QTest>

class CipherTest : public QObject
{
    Q_OBJECT
private slots:
    void smoke()
    {
        QCOMPARE(cipher::addsides(u"  hi  "), std::u16string(u"{hi}"));
    }
};

QTEST_APPLESS_MAIN(CipherTest)
#include "tst_cipher.moc"
