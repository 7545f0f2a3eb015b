// ":name" parameters become "$n"; everything that only looks like a parameter stays as written.

#include "db/NamedParameters.h"

#include <QtTest>

class TestNamedParameters : public QObject {
    Q_OBJECT

private slots:
    void rewrites_data();
    void rewrites();
};

void TestNamedParameters::rewrites_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("login statement")
        << "select *\nfrom emitent\nwhere emitent = :pEmitent\n  and operator_parola = :pP\n;"
        << "select *\nfrom emitent\nwhere emitent = $1\n  and operator_parola = $2\n;"
        << QStringList{"pEmitent", "pP"};
    QTest::newRow("inside a call")
        << "where lower(aplicatie_mob) = lower(:pAplicatieMob)"
        << "where lower(aplicatie_mob) = lower($1)" << QStringList{"pAplicatieMob"};
    // A name seen again reuses its first number, and matching ignores case, so ":A" becomes $1 and
    // adds no new entry to the names.
    QTest::newRow("repeated name keeps its number")
        << "select :a, :b, :a, :A"
        << "select $1, $2, $1, $1" << QStringList{"a", "b"};
    // The "::" of a cast is never taken as a parameter, but a name right before a cast is, with or
    // without a space between.
    QTest::newRow("casts") << "select x::text, :d::date, :n ::int"
                           << "select x::text, $1::date, $2 ::int" << QStringList{"d", "n"};
    QTest::newRow("string literal") << "select ':x', 'it''s :y', :p"
                                    << "select ':x', 'it''s :y', $1" << QStringList{"p"};
    // In an E string a backslash escapes the quote, so the literal runs past \' and keeps :x; a
    // plain string ends at its first quote.
    QTest::newRow("escape string") << R"(select E'\' :x', e'\\', :p)"
                                   << R"(select E'\' :x', e'\\', $1)" << QStringList{"p"};
    QTest::newRow("plain string ends at a backslash-quote")
        << R"(select 'a\', :p)"
        << R"(select 'a\', $1)" << QStringList{"p"};
    QTest::newRow("quoted identifier")
        << R"(select "a:b", "x"":y" from t where c = :p)"
        << R"(select "a:b", "x"":y" from t where c = $1)" << QStringList{"p"};
    QTest::newRow("line comment") << "select 1 -- :x\n, :p"
                                  << "select 1 -- :x\n, $1" << QStringList{"p"};
    // Block comments nest, so :z before the outer closing mark is still comment text.
    QTest::newRow("nested block comment") << "/* :x /* :y */ :z */ select :p"
                                          << "/* :x /* :y */ :z */ select $1" << QStringList{"p"};
    // Text between matching dollar tags is left alone; a lone $ inside $t$ does not close it.
    QTest::newRow("dollar quotes") << "select $$ :x $$, $t$ :y $ :z $t$, :p"
                                   << "select $$ :x $$, $t$ :y $ :z $t$, $1" << QStringList{"p"};
    // An existing $1 and a $ inside an identifier are copied unchanged; named parameters are still
    // numbered from 1.
    QTest::newRow("positional and identifier dollars") << "select $1, a$b, :p"
                                                       << "select $1, a$b, $1" << QStringList{"p"};
    QTest::newRow("colon before a digit or a space") << "select a[1:2], b[1 : 2]"
                                                     << "select a[1:2], b[1 : 2]" << QStringList{};
    // A name stops at the first character that is not an ASCII letter, digit or underscore, so
    // ":ă" stays as text.
    QTest::newRow("name ends at a non-identifier character")
        << "select :p1+:p_2,:ă"
        << "select $1+$2,:ă" << QStringList{"p1", "p_2"};
    // An open quote hides everything to the end, so :p is neither rewritten nor listed.
    QTest::newRow("unterminated literal swallows the rest") << "select 'abc :p"
                                                            << "select 'abc :p" << QStringList{};
    QTest::newRow("non-ASCII text around") << "select 'ăîș', :pNume, \"țară\""
                                           << "select 'ăîș', $1, \"țară\"" << QStringList{"pNume"};
}

void TestNamedParameters::rewrites()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);

    // The names list holds each distinct name once, in order of first appearance, so its position
    // plus one is the $ number used in the text.
    const db::PositionalSql out = db::rewriteNamedParameters(sql);
    QCOMPARE(QString::fromStdString(out.text), expected);
    QCOMPARE(QStringList(out.names.begin(), out.names.end()), names);
}

QTEST_APPLESS_MAIN(TestNamedParameters)
#include "tst_namedparameters.moc"
