#pragma once

#include <QString>

// Statements of the web shop coupling: on the shop's database (tables "oc_") and on the order
// database. One namespace with every statement header of the program: names start with "ws".
namespace sql {

// Publishing the week's offer: the shop's catalogue emptied, in this order.
inline const QString wsDeleteProducts = QStringLiteral(R"(DELETE FROM oc_product )");
inline const QString wsDeleteProductDescriptions = QStringLiteral(R"(DELETE FROM oc_product_description )");
inline const QString wsDeleteProductLayouts = QStringLiteral(R"(DELETE FROM oc_product_to_layout )");
inline const QString wsDeleteProductStores = QStringLiteral(R"(DELETE FROM oc_product_to_store )");
inline const QString wsDeleteProductCategories = QStringLiteral(R"(DELETE FROM oc_product_to_category )");
inline const QString wsDeleteCategoryDescriptions = QStringLiteral(R"(DELETE FROM oc_category_description )");

// The offer of one day (:d1), from the order database.
inline const QString wsDayOffer =
    QStringLiteral(R"(SELECT data,codart,denu,denu2,pret,grupa FROM pozoferta WHERE data=:d1 ORDER BY grupa,denu )");

// One product of the offer, with its two descriptions (:lang 1 Romanian, 2 English) and its rows
// of layout, store and category (:ii the weekday, 1 to 5).
inline const QString wsInsertProduct = QStringLiteral(
    R"(INSERT INTO oc_product (product_id,price,model,quantity,shipping,date_available,minimum,status)  VALUES (:product_id,:price,:model,1000,1,:da,1,1) )");
inline const QString wsInsertProductDescription = QStringLiteral(
    R"(INSERT INTO oc_product_description (product_id,language_id,name,meta_title)  VALUES (:product_id,:lang,:denu,:denu2) )");
inline const QString wsInsertProductLayout =
    QStringLiteral(R"(INSERT INTO oc_product_to_layout (product_id,store_id)  VALUES (:product_id,0) )");
inline const QString wsInsertProductStore =
    QStringLiteral(R"(INSERT INTO oc_product_to_store (product_id,store_id)  VALUES (:product_id,0) )");
inline const QString wsInsertProductCategory =
    QStringLiteral(R"(INSERT INTO oc_product_to_category (product_id,category_id)  VALUES (:product_id,:ii) )");

// The weekday's category, named in Romanian (language 1) and English (language 2).
inline const QString wsInsertCategoryRo = QStringLiteral(
    R"(INSERT INTO oc_category_description (category_id,language_id,name,meta_title)  VALUES (:category_id,1,:name,:name) )");
inline const QString wsInsertCategoryEn = QStringLiteral(
    R"(INSERT INTO oc_category_description (category_id,language_id,name,meta_title)  VALUES (:category_id,2,:name,:name) )");

// Publishing keeps the old catalogue when it fails only if the shop's tables can undo a change:
// those of the six that cannot.
inline const QString wsUntransactionalTables = QStringLiteral(
    R"(SELECT t.TABLE_NAME FROM information_schema.TABLES t JOIN information_schema.ENGINES e ON e.ENGINE=t.ENGINE WHERE t.TABLE_SCHEMA=DATABASE() AND t.TABLE_NAME IN ('oc_product','oc_product_description','oc_product_to_layout','oc_product_to_store','oc_product_to_category','oc_category_description') AND e.TRANSACTIONS<>'YES' ORDER BY t.TABLE_NAME)");

// A publication whose commit got no answer is read back: the shop's products per day prefix.
inline const QString wsProductsPerDay = QStringLiteral(
    R"(SELECT SUBSTRING(model,1,7) AS pp,COUNT(*) AS n FROM oc_product GROUP BY SUBSTRING(model,1,7))");

// Closing a day in the shop: the weekday's (:id) products moved out of its category.
inline const QString wsCloseDay =
    QStringLiteral(R"(UPDATE oc_product_to_category SET category_id=10+category_id  WHERE category_id=:id )");

// Coupling a day's web orders: the amount already coupled (:dd before, :d1 after), the earlier
// coupling withdrawn, one order line per ordered product.
inline const QString wsCoupledBefore =
    QStringLiteral(R"(SELECT SUM(cant*pret) AS ss FROM pozorder WHERE data=:dd AND id=3 AND sters="N" )");
inline const QString wsWithdrawCoupling = QStringLiteral(R"(UPDATE pozorder SET sters="D",id=6 WHERE data=:dd AND id=3 )");
inline const QString wsInsertCoupledLine = QStringLiteral(
    R"(INSERT INTO pozorder (ridadr,data,id,codart,denu,cant,pret,gest)   VALUES (:ridadr,:data,3,:codart,:denu,:cant,:pret,2)  )");
// The shop's ordered products of the day (:pp the model prefix). Checkouts never confirmed
// (order_status_id 0) are not orders.
inline const QString wsOrderedProducts = QStringLiteral(
    R"(SELECT p.product_id,p.model,p.name,p.quantity,p.price,o.customer_id,c.firstname,c.lastname  FROM oc_order_product p  LEFT JOIN oc_order o ON o.order_id=p.order_id  LEFT JOIN oc_customer c ON c.customer_id=o.customer_id  WHERE SUBSTRING(p.model,1,7)=:pp AND o.order_status_id<>0 )");
inline const QString wsCoupledAfter =
    QStringLiteral(R"(SELECT SUM(cant*pret) AS ss FROM pozorder WHERE data=:d1 AND id=3 AND sters="N" )");

} // namespace sql
