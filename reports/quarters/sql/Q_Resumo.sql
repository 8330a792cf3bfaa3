SELECT T2.ID_ESPECIE_GADO ,
       T2.DESCRICAO_ESPECIE ,
       T2.PESO_ABATE  ,
       T2.QTDE_ABATE  ,
       T2.QTDE_CABECAS ,
       T2.PESO_PRODUCAO ,
       T2.QTDE_PRODUCAO ,
       T2.QTDE_EXPEDIDO ,
       T2.PESO_EXPEDIDO ,
       T2.PESO_DESOSSA ,
       T2.QTDE_DESOSSA ,
       T2.PESO_QUEBRA ,
       T2.TIPO_PECA ,
       T2.DESCRICAO_PECA  ,
       T2.ORD_PECA,
       T2.SALDO_QTDE_QUARTOS ,
       T2.SALDO_PESO_QUARTOS ,
       T2.PESO_ABATE_QUARTEADO,
       CASE WHEN (((SUM(T2.QTDE_ABATE) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) - MAX(T2.QTDE_ABATE_QUARTEADO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) = 0) THEN 0
       ELSE (SUM(T2.PESO_ABATE) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) - SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO) END DESC_SALDO_PESO_ABATE ,
       CASE WHEN (DECODE(T2.suprimir_valores_repetidos,T2.ID_ESPECIE_GADO,0,(SUM(T2.QTDE_ABATE) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) - MAX(T2.QTDE_ABATE_QUARTEADO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) = 0) THEN 0
       ELSE DECODE(T2.suprimir_valores_repetidos,T2.ID_ESPECIE_GADO,0,(SUM(T2.PESO_ABATE) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) - SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO))  END SALDO_PESO_ABATE ,
       DECODE(T2.suprimir_valores_repetidos,T2.ID_ESPECIE_GADO,0,(SUM(T2.QTDE_ABATE) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) - MAX(T2.QTDE_ABATE_QUARTEADO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO))  SALDO_QTDE_ABATE ,
       DECODE(T2.suprimir_valores_repetidos,T2.ID_ESPECIE_GADO,0,SUM(T2.PESO_PRODUCAO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO))  CORTE_PESO_ABATE ,
       DECODE(T2.suprimir_valores_repetidos,T2.ID_ESPECIE_GADO,0,MAX(T2.QTDE_PRODUCAO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO))  CORTE_QTDE_ABATE ,
       ROUND((CASE WHEN (SUM(T2.PESO_PRODUCAO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) > 0 THEN
                                                                            100 * (1 - ((SUM(T2.PESO_PRODUCAO) OVER(PARTITION BY  T2.ID_ESPECIE_GADO)) / DECODE( (SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER (PARTITION BY   T2.ID_ESPECIE_GADO)), 0, 1,(SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER (PARTITION BY   T2.ID_ESPECIE_GADO)) )))
                                                                         ELSE 0  END),2) PERC_QUEBRA_ESPECIE ,

       CASE WHEN (SUM(T2.PESO_PRODUCAO) OVER()) > 0 THEN
         ROUND(100 * (1 - ((SUM(T2.PESO_PRODUCAO) OVER()) / DECODE( (SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER ()), 0 ,1,(SUM(T2.DESC_PESO_ABATE_QUARTEADO) OVER ()) ))),2)
       ELSE 0 END PERC_QUEBRA_DATA ,
       T2.DESC_PESO_ABATE_QUARTEADO,
       t2.quantidade_nao_quarteado,
       t2.peso_nao_quarteado
FROM (

    SELECT  T.ID_ESPECIE_GADO ,
             T.TIPO_PECA ,
             T.DESCRICAO_PECA ,
             T.ORD_PECA,
             T.PESO_PRODUCAO ,
             T.QTDE_PRODUCAO ,
             T.QTDE_EXPEDIDO ,
             T.PESO_EXPEDIDO ,
             T.PESO_DESOSSA ,
             T.QTDE_DESOSSA ,
             T.PESO_QUEBRA ,
             T.QTDE_PRODUCAO - T.QTDE_DESOSSA - T.QTDE_EXPEDIDO  SALDO_QTDE_QUARTOS ,
             T.PESO_PRODUCAO - T.PESO_DESOSSA - T.PESO_EXPEDIDO + T.PESO_QUEBRA SALDO_PESO_QUARTOS ,
             DECODE(T.suprimir_valores_repetidos,T.ID_ESPECIE_GADO, 0, T.PESO_ABATE ) PESO_ABATE ,
             DECODE(T.suprimir_valores_repetidos,T.ID_ESPECIE_GADO, 0, T.QTDE_ABATE ) QTDE_ABATE ,
             DECODE(T.suprimir_valores_repetidos,T.ID_ESPECIE_GADO, 0, T.QTDE_CABECAS  ) QTDE_CABECAS,
             DECODE(T.suprimir_valores_repetidos,T.ID_ESPECIE_GADO,NULL, T.DESCRICAO_ESPECIE ) DESCRICAO_ESPECIE ,
             T.PESO_ABATE_QUARTEADO ,
             T.QTDE_ABATE_QUARTEADO ,
             T.SUPRIMIR_VALORES_REPETIDOS ,
             DECODE(T.suprimir_valores_repetidos,T.ID_ESPECIE_GADO,0, (CASE WHEN (T.PESO_ABATE_QUARTEADO) = 0 THEN
                                                                            MAX(T.PESO_ABATE_QUARTEADO) OVER(PARTITION BY  T.ID_ESPECIE_GADO)
                                                                        ELSE (T.PESO_ABATE_QUARTEADO) END )
                    ) DESC_PESO_ABATE_QUARTEADO,
             t.quantidade_nao_quarteado,
             t.peso_nao_quarteado

    FROM(
        SELECT V2.* ,
               LAG(V2.ID_ESPECIE_GADO, 1) OVER(PARTITION BY  V2.ID_ESPECIE_GADO ORDER BY V2.ID_ESPECIE_GADO, V2.ORD_PECA  ) SUPRIMIR_VALORES_REPETIDOS
          FROM(

          SELECT V.ID_ESPECIE_GADO ,
                 V.DESCRICAO_ESPECIE ,
                 V.TIPO_PECA ,
                 V.DESCRICAO_PECA  ,
                 V.ORD_PECA,
                 SUM(v.QTDE_ABATE) QTDE_ABATE,
                 SUM(V.PESO_ABATE) PESO_ABATE ,
                 SUM(SUM(V.PESO_PRODUCAO)) OVER (PARTITION BY V.ID_ESPECIE_GADO) PESO_PRODUCAO_ABT ,
                 SUM(V.QTDE_CABECAS) QTDE_CABECAS ,
                 SUM(V.PESO_PRODUCAO) PESO_PRODUCAO ,
                 SUM(V.QTDE_PRODUCAO) QTDE_PRODUCAO ,
                 SUM(V.QTDE_EXPEDIDO) QTDE_EXPEDIDO ,
                 SUM(V.PESO_EXPEDIDO) PESO_EXPEDIDO    ,
                 SUM(V.PESO_DESOSSA) PESO_DESOSSA ,
                 SUM(V.QTDE_DESOSSA)  QTDE_DESOSSA ,
                 SUM(V.PESO_ABATE_QUARTEADO)  PESO_ABATE_QUARTEADO ,
                 SUM(V.QTDE_ABATE_QUARTEADO) QTDE_ABATE_QUARTEADO ,
                 SUM(V.PESO_QUEBRA) PESO_QUEBRA,
                 sum(v.peso_nao_quarteado) peso_nao_quarteado,
                 sum(v.quantidade_nao_quarteado) quantidade_nao_quarteado

            FROM(
                            --PRODUCAO
                            SELECT R.ID_REGISTRO_ABATE ,
                                   'E' TIPO ,
                                   V.ID_LOTE_ENTRADA ID ,
                                   R.DATA_ABATE ,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   (NVL(V.PESO,0) ) PESO_PRODUCAO ,
                                   (NVL(V.QUANTIDADE,0)) QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                    0 PESO_QUEBRA,
                                    0 PESO_ABATE  ,
                                    0 QTDE_ABATE ,
                                    0 QTDE_CABECAS ,
                                    0   PESO_ABATE_QUARTEADO,
                                    0   QTDE_ABATE_QUARTEADO,
                                    L.ID_LINHA_PRODUCAO ,
                                    L.DESCRICAO  ,
                                    TB_PECA.DESCRICAO_PECA,
                                    TB_PECA.TIPO_PECA,
                                    TB_PECA.ORD_PECA,
                                    V.SEQUENCIAL_PRODUTO,
                                    V.DATA_PRODUCAO DATA_MOVIMENTO
                                    ,0 quantidade_nao_quarteado
                                    ,0 peso_nao_quarteado
                              FROM ORVEX_PCP.LOTE_ENTRADA V ,
                                   ORVEX_PEC.CARCACA_PESAGEM CP ,
                                   ORVEX_PEC.ESPECIE_GADO E ,
                                   ORVEX_PEC.REGISTRO_ABATE R ,
                                   ORVEX_PCP.QUARTEIO Q  ,
                                   ORVEX_VEN.PRODUTO PR,
                                   ORVEX_PCP.LINHA_PRODUCAO L ,
                                   ORVEX_PEC.LOTE_ABATE LO ,
                                   ORVEX_PEC.ORDEM_COMPRA_GADO O ,
                                   (SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  4 TIPO_PECA ,
                                            4 ORDEM ,
                                            'TR+PA' DESCRICAO_PECA,
                                            4 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  2 TIPO_PECA ,
                                            2 ORDEM ,
                                            'PA' DESCRICAO_PECA,
                                            2 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  3 TIPO_PECA ,
                                            3 ORDEM ,
                                            'Dianteiro' DESCRICAO_PECA,
                                            3 ORD_PECA
                                      FROM  DUAL
                                     union all
                                     SELECT  6 TIPO_PECA ,
                                            5 ORDEM ,
                                            'DI+TR+PA' DESCRICAO_PECA,
                                            5 ORD_PECA
                                      FROM  DUAL

                                   ) TB_PECA
                             WHERE Q.ID_LOTE_ENTRADA         = V.ID_LOTE_ENTRADA
                               AND R.ID_REGISTRO_ABATE       = Q.ID_REGISTRO_ABATE
                               and r.id_carcaca_pesagem      = cp.id_carcaca_pesagem
                               AND Q.ID_CARCACA_PESAGEM      = CP.ID_CARCACA_PESAGEM
                               AND CP.ID_LOTE_ABATE          = LO.ID_LOTE_ABATE
                               AND O.ID_ORDEM_COMPRA_GADO    = LO.ID_ORDEM_COMPRA_GADO
                               AND Q.DATA_ESTORNO            IS NULL
                               AND Q.SEQUENCIAL_PRODUTO      = PR.SEQUENCIAL_PRODUTO
                               AND NVL(NVL(PR.TIPO_PECA, Q.TIPO_PECA), TB_PECA.TIPO_PECA) = TB_PECA.TIPO_PECA
                               AND E.ID_ESPECIE_GADO         = CP.ID_ESPECIE_GADO
                               AND O.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               AND Q.DATA_MOVIMENTACAO       <= trunc(:DATA_BASE)+0.99999
                               AND PR.TIPO_CLASSIFICACAO      = 'CCO'
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               AND Q.FORMA_PESAGEM           <> 'C'


                              --EXPEDICAO

                               UNION ALL

                               SELECT R.ID_REGISTRO_ABATE ,
                                   'E' TIPO ,
                                   V.ID_LOTE_ENTRADA ID ,
                                   R.DATA_ABATE ,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                    V.QUANTIDADE  QTDE_EXPEDIDO ,
                                    NVL(V.PESO_EXPEDIDO,V.PESO) PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                    case when  nvl(v.peso_expedido,v.peso) > 0 then nvl(v.peso_expedido,v.peso) - v.peso else 0 end PESO_QUEBRA,
                                    0 PESO_ABATE  ,
                                    0 QTDE_ABATE ,
                                    0 QTDE_CABECAS ,
                                    0   PESO_ABATE_QUARTEADO,
                                    0   QTDE_ABATE_QUARTEADO,
                                    L.ID_LINHA_PRODUCAO ,
                                    L.DESCRICAO  ,
                                    TB_PECA.DESCRICAO_PECA,
                                    TB_PECA.TIPO_PECA,
                                    TB_PECA.ORD_PECA,
                                    V.SEQUENCIAL_PRODUTO,
                                    V.DATA_PRODUCAO DATA_MOVIMENTO
                                    ,0 quantidade_nao_quarteado
                                    ,0 peso_nao_quarteado
                              FROM ORVEX_PCP.LOTE_ENTRADA V ,
                                   ORVEX_VEN.ITEM_PEDIDO_LOTE IPL,
                                   ORVEX_PEC.CARCACA_PESAGEM CP ,
                                   ORVEX_PEC.ESPECIE_GADO E ,
                                   ORVEX_PEC.REGISTRO_ABATE R ,
                                   ORVEX_PCP.QUARTEIO Q  ,
                                   ORVEX_VEN.PRODUTO PR,
                                   ORVEX_PCP.LINHA_PRODUCAO L ,
                                   ORVEX_PEC.LOTE_ABATE LO ,
                                   ORVEX_PEC.ORDEM_COMPRA_GADO O ,
                                   (SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  4 TIPO_PECA ,
                                            4 ORDEM ,
                                            'TR+PA' DESCRICAO_PECA,
                                            4 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  2 TIPO_PECA ,
                                            2 ORDEM ,
                                            'PA' DESCRICAO_PECA,
                                            2 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  3 TIPO_PECA ,
                                            3 ORDEM ,
                                            'Dianteiro' DESCRICAO_PECA,
                                            3 ORD_PECA
                                      FROM  DUAL
                                     union all
                                     SELECT  6 TIPO_PECA ,
                                            5 ORDEM ,
                                            'DI+TR+PA' DESCRICAO_PECA,
                                            5 ORD_PECA
                                      FROM  DUAL

                                   ) TB_PECA
                             WHERE Q.ID_LOTE_ENTRADA         = V.ID_LOTE_ENTRADA
                               AND V.ID_ITEM_PEDIDO_LOTE     = IPL.ID_ITEM_PEDIDO_LOTE
                               AND R.ID_REGISTRO_ABATE       = Q.ID_REGISTRO_ABATE
                               and r.id_carcaca_pesagem      = cp.id_carcaca_pesagem
                               AND Q.ID_CARCACA_PESAGEM      = CP.ID_CARCACA_PESAGEM
                               AND CP.ID_LOTE_ABATE          = LO.ID_LOTE_ABATE
                               AND O.ID_ORDEM_COMPRA_GADO    = LO.ID_ORDEM_COMPRA_GADO
                               AND Q.DATA_ESTORNO            IS NULL
                               AND Q.SEQUENCIAL_PRODUTO      = PR.SEQUENCIAL_PRODUTO
                               AND NVL(NVL(PR.TIPO_PECA, Q.TIPO_PECA), TB_PECA.TIPO_PECA) = TB_PECA.TIPO_PECA
                               AND E.ID_ESPECIE_GADO         = CP.ID_ESPECIE_GADO
                               AND O.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               AND IPL.DATA_MOVIMENTACAO     <= trunc(:DATA_BASE_CONSUMO)+0.99999
                               AND PR.TIPO_CLASSIFICACAO      = 'CCO'
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               AND Q.FORMA_PESAGEM           <> 'C'


                              --DESOSSA
                              UNION ALL

                              SELECT R.ID_REGISTRO_ABATE ,
                                   'E' TIPO ,
                                   V.ID_LOTE_ENTRADA ID ,
                                   R.DATA_ABATE ,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   sum(pd.peso) PESO_DESOSSA ,
                                   1 QTDE_DESOSSA ,
                                    case when sum(pd.peso)  > 0 then sum(pd.peso) - v.peso else 0 end PESO_QUEBRA,
                                    0 PESO_ABATE  ,
                                    0 QTDE_ABATE ,
                                    0 QTDE_CABECAS ,
                                    0   PESO_ABATE_QUARTEADO,
                                    0   QTDE_ABATE_QUARTEADO,
                                    L.ID_LINHA_PRODUCAO ,
                                    L.DESCRICAO  ,
                                    TB_PECA.DESCRICAO_PECA,
                                    TB_PECA.TIPO_PECA,
                                    TB_PECA.ORD_PECA,
                                    V.SEQUENCIAL_PRODUTO,
                                    trunc(max(pd.data_movimento)) DATA_MOVIMENTO
                                    ,0 quantidade_nao_quarteado
                                    ,0 peso_nao_quarteado
                              FROM ORVEX_PCP.LOTE_ENTRADA V ,
                                   ORVEX_PEC.CARCACA_PESAGEM CP ,
                                   ORVEX_PEC.ESPECIE_GADO E ,
                                   ORVEX_PEC.REGISTRO_ABATE R ,
                                   ORVEX_PCP.QUARTEIO Q  ,
                                   ORVEX_VEN.PRODUTO PR,
                                   ORVEX_PCP.LINHA_PRODUCAO L ,
                                   ORVEX_PEC.LOTE_ABATE LO ,
                                   ORVEX_PEC.ORDEM_COMPRA_GADO O ,
                                   ORVEX_PEC.PESAGEM_DESOSSA PD,
                                   (SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  4 TIPO_PECA ,
                                            4 ORDEM ,
                                            'TR+PA' DESCRICAO_PECA,
                                            4 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  2 TIPO_PECA ,
                                            2 ORDEM ,
                                            'PA' DESCRICAO_PECA,
                                            2 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  3 TIPO_PECA ,
                                            3 ORDEM ,
                                            'Dianteiro' DESCRICAO_PECA,
                                            3 ORD_PECA
                                      FROM  DUAL
                                     union all
                                     SELECT  6 TIPO_PECA ,
                                            5 ORDEM ,
                                            'DI+TR+PA' DESCRICAO_PECA,
                                            5 ORD_PECA
                                      FROM  DUAL

                                   ) TB_PECA
                             WHERE Q.ID_LOTE_ENTRADA         = V.ID_LOTE_ENTRADA
                               AND R.ID_REGISTRO_ABATE       = Q.ID_REGISTRO_ABATE
                               and r.id_carcaca_pesagem      = cp.id_carcaca_pesagem
                               AND Q.ID_CARCACA_PESAGEM      = CP.ID_CARCACA_PESAGEM
                               AND CP.ID_LOTE_ABATE          = LO.ID_LOTE_ABATE
                               AND O.ID_ORDEM_COMPRA_GADO    = LO.ID_ORDEM_COMPRA_GADO
                               AND V.ID_LOTE_ENTRADA         = PD.ID_LOTE_ENTRADA
                               AND Q.DATA_ESTORNO            IS NULL
                               AND Q.SEQUENCIAL_PRODUTO      = PR.SEQUENCIAL_PRODUTO
                               AND NVL(NVL(PR.TIPO_PECA, Q.TIPO_PECA), TB_PECA.TIPO_PECA) = TB_PECA.TIPO_PECA
                               AND E.ID_ESPECIE_GADO         = CP.ID_ESPECIE_GADO
                               AND O.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               AND PD.DATA_MOVIMENTO       <= trunc(:DATA_BASE_CONSUMO)+0.99999
                               AND PR.TIPO_CLASSIFICACAO      = 'CCO'
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               AND Q.FORMA_PESAGEM           <> 'C'
                              GROUP BY R.ID_REGISTRO_ABATE ,
                                       V.ID_LOTE_ENTRADA ,
                                       R.DATA_ABATE ,
                                       E.ID_ESPECIE_GADO ,
                                       E.DESCRICAO  ,
                                       V.PESO,
                                       L.ID_LINHA_PRODUCAO ,
                                       L.DESCRICAO  ,
                                       TB_PECA.DESCRICAO_PECA,
                                       TB_PECA.TIPO_PECA,
                                       TB_PECA.ORD_PECA,
                                       V.SEQUENCIAL_PRODUTO,
                                       LO.NUMERO_LOTE,
                                       L.CODIGO_EMPRESA


                              UNION ALL

                              SELECT NULL ID_REGISTRO_ABATE ,
                                   V.TIPO ,
                                   V.ID ,
                                   V.DATA_ABATE,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                   0 PESO_QUEBRA ,
                                   (V.PESO) PESO_ABATE  ,
                                   (V.QUANTIDADE) QTDE_ABATE ,
                                   case when not ((e.pesagem = 'U') and (nvl(e.etiqueta_quarteio,'X') = 'U')) then (V.QUANTIDADE / 2) else v.quantidade end QTDE_CABECAS ,
                                    0 PESO_ABATE_QUARTEADO ,
                                    0 QTDE_ABATE_QUARTEADO,
                                    L.ID_LINHA_PRODUCAO ,
                                    L.DESCRICAO ,
                                    TB_PECA.DESCRICAO_PECA ,
                                    TB_PECA.TIPO_PECA,
                                    TB_PECA.ORD_PECA,
                                    V.SEQUENCIAL_PRODUTO,
                                    V.DATA_MOVIMENTO
                                   ,0 quantidade_nao_quarteado
                                   ,0 peso_nao_quarteado
                              FROM ORVEX.V_POSICAO_ETIQUETA V ,
                                   ORVEX_PEC.ESPECIE_GADO E ,
                                   ORVEX_PCP.LINHA_PRODUCAO L ,
                                   (SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  4 TIPO_PECA ,
                                            4 ORDEM ,
                                            'TR+PA' DESCRICAO_PECA,
                                            4 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  2 TIPO_PECA ,
                                            2 ORDEM ,
                                            'PA' DESCRICAO_PECA,
                                            2 ORD_PECA
                                      FROM  DUAL
                                     UNION ALL
                                    SELECT  3 TIPO_PECA ,
                                            3 ORDEM ,
                                            'Dianteiro' DESCRICAO_PECA,
                                            3 ORD_PECA
                                      FROM  DUAL
                                    union all
                                     SELECT  6 TIPO_PECA ,
                                            5 ORDEM ,
                                            'DI+TR+PA' DESCRICAO_PECA,
                                            5 ORD_PECA
                                      FROM  DUAL

                                   ) TB_PECA

                             WHERE E.ID_ESPECIE_GADO         = V.ID_ESPECIE_GADO
                               AND V.TIPO                    = 'G'
                               AND V.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               AND V.OPERACAO                = 'E'
                               AND V.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)

                         union all

                         --meia carcacas não quarteadas - pesagem banda a banda

                         SELECT R.ID_REGISTRO_ABATE ,
                                   NUll TIPO ,
                                   c.id_carcaca_pesagem ID ,
                                   r.DATA_ABATE,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                   0 PESO_QUEBRA ,
                                   0 PESO_ABATE  ,
                                   0 QTDE_ABATE ,
                                   0 QTDE_CABECAS ,
                                   0 PESO_ABATE_QUARTEADO ,
                                   0 QTDE_ABATE_QUARTEADO,
                                   L.ID_LINHA_PRODUCAO ,
                                   L.DESCRICAO ,
                                   TB_PECA.DESCRICAO_PECA ,
                                   TB_PECA.TIPO_PECA,
                                   TB_PECA.ORD_PECA,
                                   null SEQUENCIAL_PRODUTO,
                                   r.data_abate data_movimento
                                  ,1 quantidade_nao_quarteado
                                  ,case when banda.banda = 1 then c.peso1 else c.peso2 end peso_nao_quarteado
                              FROM orvex_pec.registro_abate r
                                  ,orvex_pec.carcaca_pesagem c
                                  ,orvex_pec.especie_gado e
                                  ,orvex_pec.lote_abate la
                                  ,orvex_pec.ordem_compra_gado o
                                  ,orvex_pcp.linha_producao l
                                  ,(select 1 banda
                                      from dual
                                    union all
                                    select 2 banda
                                      from dual) banda
                                  ,(SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                   ) TB_PECA

                             WHERE r.id_carcaca_pesagem      = c.id_carcaca_pesagem
                               and c.id_lote_abate           = la.id_lote_abate
                               and la.id_ordem_compra_gado   = o.id_ordem_compra_gado
                               and E.ID_ESPECIE_GADO         = c.ID_ESPECIE_GADO
                               AND o.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               and nvl(r.motivo_desclassificacao,'A') <> 'GX'
                               and not ((e.pesagem = 'U') and (nvl(e.etiqueta_quarteio,'X') = 'U'))
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               and not exists (select 1
                                                 from orvex_pcp.quarteio q
                                                where q.id_registro_abate = r.id_registro_abate
                                                  and banda.banda = q.banda
                                                  and trunc(q.data_movimentacao) <= trunc(:data_base))


                         union all


                         --meia carcacas quarteadas - pesagem banda a banda

                         SELECT R.ID_REGISTRO_ABATE ,
                                   NUll TIPO ,
                                   c.id_carcaca_pesagem ID ,
                                   r.DATA_ABATE,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                   0 PESO_QUEBRA ,
                                   0 PESO_ABATE  ,
                                   0 QTDE_ABATE ,
                                   0 QTDE_CABECAS ,
                                   case when banda.banda = 1 then c.peso1 else c.peso2 end PESO_ABATE_QUARTEADO ,
                                   1 QTDE_ABATE_QUARTEADO,
                                   L.ID_LINHA_PRODUCAO ,
                                   L.DESCRICAO ,
                                   TB_PECA.DESCRICAO_PECA ,
                                   TB_PECA.TIPO_PECA,
                                   TB_PECA.ORD_PECA,
                                   null SEQUENCIAL_PRODUTO,
                                   r.data_abate data_movimento
                                  ,0 quantidade_nao_quarteado
                                  ,0 peso_nao_quarteado
                              FROM orvex_pec.registro_abate r
                                  ,orvex_pec.carcaca_pesagem c
                                  ,orvex_pec.especie_gado e
                                  ,orvex_pec.lote_abate la
                                  ,orvex_pec.ordem_compra_gado o
                                  ,orvex_pcp.linha_producao l
                                  ,(select 1 banda
                                      from dual
                                    union all
                                    select 2 banda
                                      from dual) banda
                                  ,(SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                   ) TB_PECA

                             WHERE r.id_carcaca_pesagem      = c.id_carcaca_pesagem
                               and c.id_lote_abate           = la.id_lote_abate
                               and la.id_ordem_compra_gado   = o.id_ordem_compra_gado
                               and E.ID_ESPECIE_GADO         = c.ID_ESPECIE_GADO
                               AND o.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               and not ((e.pesagem = 'U') and (nvl(e.etiqueta_quarteio,'X') = 'U'))
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               and exists (select 1
                                                 from orvex_pcp.quarteio q
                                                where q.id_registro_abate = r.id_registro_abate
                                                  and banda.banda = q.banda
                                                  and trunc(q.data_movimentacao) <= trunc(:data_base))

                    union all

                 --meias carcacas não quarteadas - pesagem única

                         SELECT R.ID_REGISTRO_ABATE ,
                                   NUll TIPO ,
                                   c.id_carcaca_pesagem ID ,
                                   r.DATA_ABATE,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                   0 PESO_QUEBRA ,
                                   0 PESO_ABATE  ,
                                   0 QTDE_ABATE ,
                                   0 QTDE_CABECAS ,
                                   0 PESO_ABATE_QUARTEADO ,
                                   0 QTDE_ABATE_QUARTEADO,
                                   L.ID_LINHA_PRODUCAO ,
                                   L.DESCRICAO ,
                                   TB_PECA.DESCRICAO_PECA ,
                                   TB_PECA.TIPO_PECA,
                                   TB_PECA.ORD_PECA,
                                   null SEQUENCIAL_PRODUTO,
                                   r.data_abate data_movimento
                                  ,1 quantidade_nao_quarteado
                                  ,case when banda.banda = 1 then c.peso1 else c.peso2 end peso_nao_quarteado
                              FROM orvex_pec.registro_abate r
                                  ,orvex_pec.carcaca_pesagem c
                                  ,orvex_pec.especie_gado e
                                  ,orvex_pec.lote_abate la
                                  ,orvex_pec.ordem_compra_gado o
                                  ,orvex_pcp.linha_producao l
                                  ,(select 1 banda
                                      from dual
                                    ) banda
                                  ,(SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                   ) TB_PECA

                             WHERE r.id_carcaca_pesagem      = c.id_carcaca_pesagem
                               and c.id_lote_abate           = la.id_lote_abate
                               and la.id_ordem_compra_gado   = o.id_ordem_compra_gado
                               and E.ID_ESPECIE_GADO         = c.ID_ESPECIE_GADO
                               AND o.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               and nvl(r.motivo_desclassificacao,'A') <> 'GX'
                               and ((e.pesagem = 'U') and (nvl(e.etiqueta_quarteio,'X') = 'U'))
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               and not exists (select 1
                                                 from orvex_pcp.quarteio q
                                                where q.id_registro_abate = r.id_registro_abate
                                                  and banda.banda = q.banda
                                                  and trunc(q.data_movimentacao) <= trunc(:data_base))


                         union all


                         --meia carcacas quarteadas - pesagem única

                         SELECT R.ID_REGISTRO_ABATE ,
                                   NUll TIPO ,
                                   c.id_carcaca_pesagem ID ,
                                   r.DATA_ABATE,
                                   E.ID_ESPECIE_GADO ,
                                   E.DESCRICAO DESCRICAO_ESPECIE ,
                                   0 PESO_PRODUCAO ,
                                   0 QTDE_PRODUCAO ,
                                   0 QTDE_EXPEDIDO ,
                                   0 PESO_EXPEDIDO    ,
                                   0 PESO_DESOSSA ,
                                   0 QTDE_DESOSSA ,
                                   0 PESO_QUEBRA ,
                                   0 PESO_ABATE  ,
                                   0 QTDE_ABATE ,
                                   0 QTDE_CABECAS ,
                                   case when banda.banda = 1 then c.peso1 else c.peso2 end PESO_ABATE_QUARTEADO ,
                                   1 QTDE_ABATE_QUARTEADO,
                                   L.ID_LINHA_PRODUCAO ,
                                   L.DESCRICAO ,
                                   TB_PECA.DESCRICAO_PECA ,
                                   TB_PECA.TIPO_PECA,
                                   TB_PECA.ORD_PECA,
                                   null SEQUENCIAL_PRODUTO,
                                   r.data_abate data_movimento
                                  ,0 quantidade_nao_quarteado
                                  ,0 peso_nao_quarteado
                              FROM orvex_pec.registro_abate r
                                  ,orvex_pec.carcaca_pesagem c
                                  ,orvex_pec.especie_gado e
                                  ,orvex_pec.lote_abate la
                                  ,orvex_pec.ordem_compra_gado o
                                  ,orvex_pcp.linha_producao l
                                  ,(select 1 banda
                                      from dual
                                    ) banda
                                  ,(SELECT  1 TIPO_PECA ,
                                            1 ORDEM ,
                                            'Traseiro' DESCRICAO_PECA,
                                            1 ORD_PECA
                                      FROM  DUAL
                                   ) TB_PECA

                             WHERE r.id_carcaca_pesagem      = c.id_carcaca_pesagem
                               and c.id_lote_abate           = la.id_lote_abate
                               and la.id_ordem_compra_gado   = o.id_ordem_compra_gado
                               and E.ID_ESPECIE_GADO         = c.ID_ESPECIE_GADO
                               AND o.ID_LINHA_PRODUCAO       = L.ID_LINHA_PRODUCAO
                               and ((e.pesagem = 'U') and (nvl(e.etiqueta_quarteio,'X') = 'U'))
                               AND R.DATA_ABATE              BETWEEN :DATA_INICIAL AND :DATA_FINAL
                               AND L.ID_LINHA_PRODUCAO       = DECODE(:ID_LINHA_PRODUCAO, 0, L.ID_LINHA_PRODUCAO, :ID_LINHA_PRODUCAO)
                               and exists (select 1
                                                 from orvex_pcp.quarteio q
                                                where q.id_registro_abate = r.id_registro_abate
                                                  and banda.banda = q.banda
                                                  and trunc(q.data_movimentacao) <= trunc(:data_base))




                ) V
               GROUP BY  V.ID_ESPECIE_GADO ,
                         V.DESCRICAO_ESPECIE ,
                         V.TIPO_PECA ,
                         V.DESCRICAO_PECA,
                         V.ORD_PECA
            ORDER BY V.ID_ESPECIE_GADO ,
                     V.ORD_PECA ASC
           )V2

       )T
     ORDER BY T.ID_ESPECIE_GADO ,
              T.ORD_PECA ASC

  ) T2
   ORDER BY T2.ID_ESPECIE_GADO ,
            T2.ORD_PECA ASC
